#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

// One table row as column name -> value, in column order. An invalid QVariant is SQL NULL.
class SqlRow {
public:
    using Column = std::pair<QString, QVariant>;

    SqlRow() = default;
    SqlRow(std::initializer_list<Column> columns) : m_columns(columns) {}

    bool contains(const QString &column) const { return indexOf(column) >= 0; }
    // Invalid when the column is absent or NULL.
    QVariant value(const QString &column) const {
        const qsizetype i = indexOf(column);
        return i < 0 ? QVariant() : m_columns[i].second;
    }
    // Replaces the value of an existing column, or appends the column.
    void insert(const QString &column, QVariant value) {
        const qsizetype i = indexOf(column);
        if (i < 0)
            m_columns.append({column, std::move(value)});
        else
            m_columns[i].second = std::move(value);
    }

    QStringList keys() const {
        QStringList result;
        for (const Column &c : m_columns)
            result << c.first;
        return result;
    }
    QVariantList values() const {
        QVariantList result;
        for (const Column &c : m_columns)
            result << c.second;
        return result;
    }
    qsizetype size() const { return m_columns.size(); }
    const QList<Column> &columns() const { return m_columns; }

    bool operator==(const SqlRow &other) const = default;

private:
    qsizetype indexOf(const QString &column) const {
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].first == column)
                return i;
        }
        return -1;
    }

    QList<Column> m_columns;
};
