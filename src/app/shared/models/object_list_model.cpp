/*
 * Keeps a list of QObject pointers and reports each change to the attached views between the
 * matching begin and end calls. Each listed object has its destroyed signal connected to this
 * model, so a dying object drops out of its rows. Methods that take an object out change the list
 * first and then call untrackIfGone, which looks at the new content to decide whether to
 * disconnect.
 */
#include "object_list_model.h"

ObjectListModel::ObjectListModel(QObject *parent) : QAbstractListModel(parent) {}

int ObjectListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != ObjectRole && role != ModelDataRole)
        return {};
    return QVariant::fromValue(m_objects.at(index.row()));
}

QHash<int, QByteArray> ObjectListModel::roleNames() const {
    return {{ObjectRole, QByteArrayLiteral("object")},
            {ModelDataRole, QByteArrayLiteral("modelData")}};
}

QObject *ObjectListModel::get(int row) const {
    return row >= 0 && row < count() ? m_objects.at(row) : nullptr;
}

// `row` may equal count(), which appends.
void ObjectListModel::insert(int row, QObject *object) {
    Q_ASSERT(object);
    Q_ASSERT(row >= 0 && row <= count());
    beginInsertRows({}, row, row);
    m_objects.insert(row, object);
    track(object);
    endInsertRows();
    emit countChanged();
}

QObject *ObjectListModel::removeAt(int row) {
    Q_ASSERT(row >= 0 && row < count());
    beginRemoveRows({}, row, row);
    QObject *removed = m_objects.takeAt(row);
    endRemoveRows();
    untrackIfGone(removed);
    emit countChanged();
    return removed;
}

QObject *ObjectListModel::replace(int row, QObject *object) {
    Q_ASSERT(object);
    Q_ASSERT(row >= 0 && row < count());
    QObject *previous = m_objects.at(row);
    if (previous == object)
        return previous;
    // The new object is tracked and the old one released only after the row has changed, because
    // untrackIfGone searches the current list.
    m_objects[row] = object;
    track(object);
    untrackIfGone(previous);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {ObjectRole, ModelDataRole});
    return previous;
}

void ObjectListModel::move(int from, int to) {
    Q_ASSERT(from >= 0 && from < count() && to >= 0 && to < count());
    if (from == to)
        return;
    // For beginMoveRows the destination is the row before which the moved row lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // QList::move takes the final index, unlike beginMoveRows: moving row 0 to row 2 passes 3
    // there and 2 here.
    m_objects.move(from, to);
    endMoveRows();
}

QList<QObject *> ObjectListModel::reset(const QList<QObject *> &objects) {
    const int before = count();
    beginResetModel();
    // The swap comes before both loops, so an object present in the old and new lists is still
    // found and keeps its connection.
    QList<QObject *> previous = std::exchange(m_objects, objects);
    for (QObject *object : std::as_const(m_objects))
        track(object);
    for (QObject *object : std::as_const(previous))
        untrackIfGone(object);
    endResetModel();
    if (before != count())
        emit countChanged();
    return previous;
}

// The unique connection lets an object fill several rows while its destruction calls the slot
// once.
void ObjectListModel::track(QObject *object) {
    connect(object, &QObject::destroyed, this, &ObjectListModel::onObjectDestroyed,
            Qt::UniqueConnection);
}

// Another row may still hold the object, and disconnecting then would leave a dangling pointer
// there after its destruction.
void ObjectListModel::untrackIfGone(QObject *object) {
    if (!m_objects.contains(object))
        disconnect(object, &QObject::destroyed, this, &ObjectListModel::onObjectDestroyed);
}

// Runs from the QObject destructor, so the pointer is only compared, not used. Going from the last
// row up keeps the remaining indexes valid while duplicates are removed.
void ObjectListModel::onObjectDestroyed(QObject *object) {
    for (int row = count() - 1; row >= 0; --row) {
        if (m_objects.at(row) == object) {
            beginRemoveRows({}, row, row);
            m_objects.removeAt(row);
            endRemoveRows();
            emit countChanged();
        }
    }
}
