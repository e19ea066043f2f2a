#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A list of objects for QML views. Every change is signalled for exactly the rows it touches, so a
// view keeps the delegates of untouched rows (and animates the others). The model does not own the
// objects; one that is destroyed while listed leaves the list.
class ObjectListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado pelos stores e controllers")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ObjectRole = Qt::UserRole, ModelDataRole };
    Q_ENUM(Role)

    explicit ObjectListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = ObjectRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_objects.size()); }
    bool isEmpty() const { return m_objects.isEmpty(); }
    const QList<QObject *> &objects() const { return m_objects; }
    Q_INVOKABLE QObject *get(int row) const;
    Q_INVOKABLE int indexOf(QObject *object) const { return int(m_objects.indexOf(object)); }
    int indexOf(QObject *object, int from) const { return int(m_objects.indexOf(object, from)); }

    // The typed elements, for C++ callers that know what the list holds.
    template <typename T> QList<T *> as() const {
        QList<T *> result;
        result.reserve(m_objects.size());
        for (QObject *object : m_objects)
            result.append(static_cast<T *>(object));
        return result;
    }

    void insert(int row, QObject *object);
    void append(QObject *object) { insert(count(), object); }
    // Returns the object that left; the caller decides its fate.
    QObject *removeAt(int row);
    // Puts `object` in the row of the one it returns; signalled as a change of that row only.
    QObject *replace(int row, QObject *object);
    void move(int from, int to);
    // Replaces the whole content as one reset; returns what was there.
    QList<QObject *> reset(const QList<QObject *> &objects);
    QList<QObject *> clear() { return reset({}); }

signals:
    void countChanged();

private:
    void track(QObject *object);
    void untrackIfGone(QObject *object);
    void onObjectDestroyed(QObject *object);

    QList<QObject *> m_objects;
};
