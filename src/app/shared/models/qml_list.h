#pragma once

#include <QList>
#include <QQmlListProperty>

// A QML list over a C++ list that QML may read but not change.
template <typename T>
QQmlListProperty<T> readOnlyListProperty(QObject *owner, const QList<T *> *list) {
    return QQmlListProperty<T>(
        owner, const_cast<QList<T *> *>(list),
        [](QQmlListProperty<T> *property) {
            return static_cast<const QList<T *> *>(property->data)->size();
        },
        [](QQmlListProperty<T> *property, qsizetype index) {
            return static_cast<const QList<T *> *>(property->data)->at(index);
        });
}
