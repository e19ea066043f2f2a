#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace ColetaDados {

class OrderedJsonObject;

// A JSON value whose objects keep their keys in insertion order (QJsonObject sorts them, and the
// telemetry service reads the report in the order it is written).
class OrderedJsonValue {
public:
    OrderedJsonValue() : m_scalar(QJsonValue::Null) {}
    OrderedJsonValue(std::nullptr_t) : OrderedJsonValue() {}
    // Undefined is written as null. A QJsonObject inside keeps QJsonObject's sorted order.
    OrderedJsonValue(const QJsonValue &value) : m_scalar(value) {}
    OrderedJsonValue(bool value) : m_scalar(value) {}
    OrderedJsonValue(double value) : m_scalar(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) OrderedJsonValue(T value)
        : m_scalar(static_cast<qint64>(value)) {}
    OrderedJsonValue(const QString &value) : m_scalar(value) {}
    OrderedJsonValue(const char *utf8) : m_scalar(QString::fromUtf8(utf8)) {}
    OrderedJsonValue(const QJsonArray &value) : m_scalar(value) {}
    OrderedJsonValue(const QJsonObject &value) : m_scalar(value) {}
    OrderedJsonValue(const OrderedJsonObject &object);
    OrderedJsonValue(const QList<OrderedJsonValue> &array);
    // An absent optional is null.
    template <typename T>
    OrderedJsonValue(const std::optional<T> &value)
        : OrderedJsonValue(value ? OrderedJsonValue(*value) : OrderedJsonValue()) {}

    bool isNull() const {
        return !m_object && !m_array && (m_scalar.isNull() || m_scalar.isUndefined());
    }
    bool isObject() const { return m_object != nullptr; }
    bool isArray() const { return m_array != nullptr; }
    // Only for values built from an OrderedJsonObject or a list; empty otherwise.
    OrderedJsonObject toObject() const;
    QList<OrderedJsonValue> toArray() const;
    // The plain Qt form: nested objects lose their order.
    QJsonValue toJsonValue() const;

    void writeTo(QByteArray &out) const;

    friend bool operator==(const OrderedJsonValue &a, const OrderedJsonValue &b);

private:
    QJsonValue m_scalar;
    // Shared and immutable, so copies stay cheap and independent.
    std::shared_ptr<const OrderedJsonObject> m_object;
    std::shared_ptr<const QList<OrderedJsonValue>> m_array;
};

// A JSON object that is written with its keys in insertion order.
class OrderedJsonObject {
public:
    using Entry = std::pair<QString, OrderedJsonValue>;

    OrderedJsonObject() = default;
    // A repeated key replaces the earlier value in its place.
    OrderedJsonObject(std::initializer_list<Entry> entries);

    // Replaces the value in place when the key is present, appends it otherwise.
    void insert(const QString &key, const OrderedJsonValue &value);
    // Inserts each of the other object's entries, in its order.
    void insert(const OrderedJsonObject &other);
    bool remove(const QString &key);

    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // Null when the key is absent.
    OrderedJsonValue value(const QString &key) const;
    QStringList keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }

    // Compact JSON text, keys in insertion order.
    QByteArray toJson() const;
    QJsonObject toJsonObject() const;
    void writeTo(QByteArray &out) const;

    // Equal when the same keys come in the same order with equal values.
    friend bool operator==(const OrderedJsonObject &a, const OrderedJsonObject &b) {
        return a.m_entries == b.m_entries;
    }

private:
    qsizetype indexOf(const QString &key) const;

    QList<Entry> m_entries;
};

} // namespace ColetaDados
