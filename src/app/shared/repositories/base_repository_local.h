#pragma once

#include "app/shared/base_entity.h"
#include "app/shared/database/local/database_local.h"
#include "app/shared/database/local/sql_date_time.h"
#include "app/shared/database/local/sql_row.h"
#include "i_repository.h"
#include "utils/core/clock.h"

#include <QCoroTask>
#include <QString>

// Columns every table has besides its own id column.
namespace BaseColumns {
inline const QString dataHoraCriado = QStringLiteral("data_hora_criado");
inline const QString dataHoraUltimaAlteracao = QStringLiteral("data_hora_ultima_alteracao");
inline const QString dataHoraDeletado = QStringLiteral("data_hora_deletado");
} // namespace BaseColumns

// The identity and time stamps of a row whose id is in `idColumn`.
inline BaseEntity baseDaLinha(const SqlRow &row, const QString &idColumn) {
    return BaseEntity{row.value(idColumn).toString(),
                      SqlDateTime::fromValue(row.value(BaseColumns::dataHoraCriado)),
                      SqlDateTime::fromValue(row.value(BaseColumns::dataHoraUltimaAlteracao)),
                      SqlDateTime::fromValue(row.value(BaseColumns::dataHoraDeletado))};
}

// A repository over one table of the local database. Table and column names come only from the
// subclass's constants; every value travels as a bound parameter.
template <IBaseEntity T, typename Interface = IRepository<T>>
class BaseRepositoryLocal : public Interface {
public:
    explicit BaseRepositoryLocal(QString tableName) : m_tableName(std::move(tableName)) {}

    const QString &tableName() const { return m_tableName; }

    virtual QString getIdColumnName() const = 0;
    virtual SqlRow toMap(const T &record) const = 0;
    // Throws when the row cannot be converted; the whole read then fails.
    virtual T fromMap(const SqlRow &row) const = 0;
    // Throws an AppException with a message for the user when the record may not be stored.
    virtual void validate(const T &record) const = 0;
    // Adds the table's CREATE TABLE statement.
    virtual void create(SqliteBatch &batch) const = 0;

    BaseEntity baseFromMap(const SqlRow &row) const { return baseDaLinha(row, getIdColumnName()); }

    // Soft deletion: only the deletion time is written.
    QCoro::Task<qint64> remove(T record) override {
        // Without a stamp this would write NULL and bring a deleted record back.
        const QDateTime deletedAt = record.base.dataHoraDeletado.value_or(Clock::instance()->now());
        SqliteDatabase *db = co_await database();
        co_return db->update(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                 .arg(quoted(m_tableName), quoted(BaseColumns::dataHoraDeletado),
                                      quoted(getIdColumnName())),
                             {SqlDateTime::toText(deletedAt), record.base.id});
    }

protected:
    // A fresh opener gets the connection start-up opened.
    static QCoro::Task<SqliteDatabase *> database() { co_return co_await DatabaseLocal().getDb(); }

    static QString quoted(const QString &identifier) {
        QString escaped = identifier;
        escaped.replace(u'"', QStringLiteral("\"\""));
        return u'"' + escaped + u'"';
    }

private:
    QString m_tableName;
};
