#include "ordered_json.h"

#include <QJsonDocument>

namespace ColetaDados {

namespace {
// Qt's own writer escapes strings and formats numbers; a one-element array isolates the value.
void writeScalar(QByteArray &out, const QJsonValue &value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += QByteArrayView(text).sliced(1, text.size() - 2);
}
} // namespace

OrderedJsonValue::OrderedJsonValue(const OrderedJsonObject &object)
    : m_object(std::make_shared<const OrderedJsonObject>(object)) {}

OrderedJsonValue::OrderedJsonValue(const QList<OrderedJsonValue> &array)
    : m_array(std::make_shared<const QList<OrderedJsonValue>>(array)) {}

OrderedJsonObject OrderedJsonValue::toObject() const {
    return m_object ? *m_object : OrderedJsonObject();
}

QList<OrderedJsonValue> OrderedJsonValue::toArray() const {
    return m_array ? *m_array : QList<OrderedJsonValue>();
}

QJsonValue OrderedJsonValue::toJsonValue() const {
    if (m_object)
        return m_object->toJsonObject();
    if (m_array) {
        QJsonArray array;
        for (const OrderedJsonValue &element : *m_array)
            array.append(element.toJsonValue());
        return array;
    }
    return m_scalar.isUndefined() ? QJsonValue(QJsonValue::Null) : m_scalar;
}

void OrderedJsonValue::writeTo(QByteArray &out) const {
    if (m_object) {
        m_object->writeTo(out);
    } else if (m_array) {
        out += '[';
        for (qsizetype i = 0; i < m_array->size(); ++i) {
            if (i > 0)
                out += ',';
            m_array->at(i).writeTo(out);
        }
        out += ']';
    } else {
        writeScalar(out, m_scalar);
    }
}

bool operator==(const OrderedJsonValue &a, const OrderedJsonValue &b) {
    if (a.isObject() || b.isObject())
        return a.isObject() && b.isObject() && *a.m_object == *b.m_object;
    if (a.isArray() || b.isArray())
        return a.isArray() && b.isArray() && *a.m_array == *b.m_array;
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.m_scalar == b.m_scalar;
}

OrderedJsonObject::OrderedJsonObject(std::initializer_list<Entry> entries) {
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

qsizetype OrderedJsonObject::indexOf(const QString &key) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == key)
            return i;
    }
    return -1;
}

void OrderedJsonObject::insert(const QString &key, const OrderedJsonValue &value) {
    const qsizetype index = indexOf(key);
    if (index >= 0)
        m_entries[index].second = value;
    else
        m_entries.append({key, value});
}

void OrderedJsonObject::insert(const OrderedJsonObject &other) {
    for (const Entry &entry : other.m_entries)
        insert(entry.first, entry.second);
}

bool OrderedJsonObject::remove(const QString &key) {
    const qsizetype index = indexOf(key);
    if (index < 0)
        return false;
    m_entries.removeAt(index);
    return true;
}

OrderedJsonValue OrderedJsonObject::value(const QString &key) const {
    const qsizetype index = indexOf(key);
    return index >= 0 ? m_entries.at(index).second : OrderedJsonValue();
}

QStringList OrderedJsonObject::keys() const {
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        keys << entry.first;
    return keys;
}

QByteArray OrderedJsonObject::toJson() const {
    QByteArray out;
    writeTo(out);
    return out;
}

QJsonObject OrderedJsonObject::toJsonObject() const {
    QJsonObject object;
    for (const Entry &entry : m_entries)
        object.insert(entry.first, entry.second.toJsonValue());
    return object;
}

void OrderedJsonObject::writeTo(QByteArray &out) const {
    out += '{';
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            out += ',';
        writeScalar(out, m_entries.at(i).first);
        out += ':';
        m_entries.at(i).second.writeTo(out);
    }
    out += '}';
}

} // namespace ColetaDados
