/*
 * Builds the SQL for one table from the column map a subclass supplies, and runs it on the shared
 * local connection. Reads go through getFull, which adds the not-deleted condition and converts
 * each row with fromMap. Writes validate the record first, then map it, fill in missing time
 * stamps and bind the values in column order. An update of a record marked deleted is handed to
 * remove instead.
 */
#pragma once

#include "app/shared/database/local/sql_date_time.h"
#include "base_repository_local.h"
#include "utils/core/app_exception.h"
#include "utils/core/clock.h"

#include <QStringList>
#include <QVariantList>

// Reads, inserts and updates of one table; subclasses supply the mapping and validation.
template <IBaseEntity T, typename Interface = IRepository<T>>
class TableRepositoryLocal : public BaseRepositoryLocal<T, Interface> {
    using Base = BaseRepositoryLocal<T, Interface>;

public:
    using Base::Base;

    // Live rows (not deleted), in the order SQLite returns them. `where` is SQL written in code,
    // never input; values go in `whereArguments`.
    QCoro::Task<QList<T>> getFull(QString where = {}, QVariantList whereArguments = {}) {
        // The arguments are taken by value, so they live in the coroutine frame and survive the
        // wait for the database.
        QStringList conditions;
        // The parentheses keep an OR inside the caller's condition: "a = ? OR b = ?" becomes "(a =
        // ? OR b = ?) AND ... IS NULL", so deleted rows stay out of both branches.
        if (!where.trimmed().isEmpty())
            conditions << u'(' + where + u')';
        conditions << Base::quoted(BaseColumns::dataHoraDeletado) + QStringLiteral(" IS NULL");
        SqliteDatabase *db = co_await Base::database();
        // One arg() call fills both places in a single pass, so a "%1" inside `where` is not
        // replaced.
        const QList<SqlRow> rows = db->select(
            QStringLiteral("SELECT * FROM %1 WHERE %2")
                .arg(Base::quoted(this->tableName()), conditions.join(QStringLiteral(" AND "))),
            whereArguments);
        QList<T> records;
        records.reserve(rows.size());
        for (const SqlRow &row : rows)
            records.append(this->fromMap(row));
        co_return records;
    }

    QCoro::Task<QList<T>> getAll() override { co_return co_await getFull(); }

    // Reads and converts all live rows before taking the first, so one row that fails to convert
    // makes this fail too.
    QCoro::Task<std::optional<T>> getFirst() override {
        const QList<T> records = co_await getAll();
        if (records.isEmpty())
            co_return std::nullopt;
        co_return records.first();
    }

    QCoro::Task<qint64> save(T record) override {
        this->validate(record);
        SqlRow row = this->toMap(record);
        if (!row.contains(BaseColumns::dataHoraCriado))
            row.insert(
                BaseColumns::dataHoraCriado,
                SqlDateTime::toText(record.base.dataHoraCriado.value_or(Clock::instance()->now())));

        QStringList columns;
        QStringList placeholders;
        // Names come from keys() and values from values(), so both must list the columns in the
        // same order.
        for (const QString &column : row.keys()) {
            columns << Base::quoted(column);
            placeholders << QStringLiteral("?");
        }
        SqliteDatabase *db = co_await Base::database();
        try {
            co_return db->insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(Base::quoted(this->tableName()),
                                          columns.join(QStringLiteral(", ")),
                                          placeholders.join(QStringLiteral(", "))),
                                 row.values());
        } catch (const SqliteException &e) {
            // Only a uniqueness violation gets a message for the user; other database errors pass
            // through unchanged.
            if (e.isUniqueViolation())
                throw AppException(QStringLiteral("Existe dado já cadastrado."));
            throw;
        }
    }

    QCoro::Task<qint64> update(T record) override {
        // This path skips validation and writes no other field, and it returns the row count even
        // when that is 0.
        if (record.base.dataHoraDeletado)
            co_return co_await this->remove(record);
        this->validate(record);
        SqlRow row = this->toMap(record);
        // Only keys the table's mapping leaves out are filled in; its own values stay, even NULL.
        if (!row.contains(BaseColumns::dataHoraUltimaAlteracao))
            row.insert(BaseColumns::dataHoraUltimaAlteracao,
                       SqlDateTime::toText(Clock::instance()->now()));
        // Without a creation time in the record or the map, the column is left out and the stored
        // value stays.
        if (record.base.dataHoraCriado && !row.contains(BaseColumns::dataHoraCriado))
            row.insert(BaseColumns::dataHoraCriado,
                       SqlDateTime::toText(*record.base.dataHoraCriado));

        QStringList assignments;
        for (const QString &column : row.keys())
            assignments << Base::quoted(column) + QStringLiteral(" = ?");
        // The id goes last because the WHERE placeholder follows those of the assignments: two
        // columns give three arguments.
        QVariantList arguments = row.values();
        arguments << record.base.id;
        SqliteDatabase *db = co_await Base::database();
        const qint64 changed = db->update(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                              .arg(Base::quoted(this->tableName()),
                                                   assignments.join(QStringLiteral(", ")),
                                                   Base::quoted(this->getIdColumnName())),
                                          arguments);
        // SQLite counts matched rows even if their values stay the same, so 0 means that no row
        // has this id.
        if (changed == 0)
            throw AppException(QStringLiteral("Nenhum registro atualizado"));
        co_return changed;
    }
};
