/*
 * Keeps finished orders in the SQLite table pedido_recordado: the whole order as JSON in one
 * column, its keys and times in columns of their own so that SQL can match, sort and prune without
 * reading the JSON. registrar() and listar() prune old rows before their own work; esquecer() and
 * tempos() do not. Each coroutine suspends only to get the database and then runs its statements
 * without a further co_await.
 */
#include "pedido_recordado_repository_local.h"

#include "pedido_json.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

namespace C = PedidoRecordadoColumns;

SqlRow PedidoRecordadoRepositoryLocal::toMap(const PedidoRecordadoEntity &record) const {
    SqlRow row{{C::idPedidoRecordado, record.base.id},
               {C::externalId, record.externalId},
               {C::codigoPedido, record.codigoPedido},
               {C::dataHoraFinalizado, SqlDateTime::toText(record.dataHoraFinalizado)},
               {C::pedidoJson, QString::fromUtf8(PedidoJson::paraJson(record.pedido))},
               {C::dataHoraPedido, SqlDateTime::toValue(record.dataHoraPedido)}};
    // Left out of the row when absent, because the column is NOT NULL; registrar() fills it in
    // beforehand.
    if (record.base.dataHoraCriado)
        row.insert(BaseColumns::dataHoraCriado, SqlDateTime::toText(*record.base.dataHoraCriado));
    return row;
}

// Throws when deJson rejects the stored order, which is why listar() guards each call. A finish
// time that cannot be read becomes an invalid QDateTime instead, and a missing arrival stays
// empty.
PedidoRecordadoEntity PedidoRecordadoRepositoryLocal::fromMap(const SqlRow &row) const {
    return {baseFromMap(row),
            row.value(C::externalId).toString(),
            row.value(C::codigoPedido).toString(),
            SqlDateTime::fromValue(row.value(C::dataHoraFinalizado)).value_or(QDateTime()),
            PedidoJson::deJson(row.value(C::pedidoJson).toString().toUtf8()),
            SqlDateTime::fromValue(row.value(C::dataHoraPedido))};
}

// Pruning and sorting both rest on the finish time, so registrar() refuses a record without a
// valid one before it touches the database.
void PedidoRecordadoRepositoryLocal::validate(const PedidoRecordadoEntity &record) const {
    if (!record.dataHoraFinalizado.isValid())
        throw AppException(QStringLiteral("Pedido finalizado sem data e hora."));
}

namespace {
// "IF NOT EXISTS": a file whose version number was set back by hand then runs this step again,
// and must still open. The table as version 3 made it; version 4 adds to it.
void criarVersao3(SqliteBatch &batch) {
    batch.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS pedido_recordado ("
                                 "id_pedido_recordado TEXT PRIMARY KEY, "
                                 "data_hora_criado TEXT NOT NULL, "
                                 "data_hora_deletado TEXT, "
                                 "data_hora_ultima_alteracao TEXT, "
                                 "external_id TEXT NOT NULL, "
                                 "codigo_pedido TEXT NOT NULL, "
                                 "data_hora_finalizado TEXT NOT NULL, "
                                 "pedido_json TEXT NOT NULL)"));
    batch.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS pedido_recordado_finalizado "
                                 "ON pedido_recordado (data_hora_finalizado)"));
}

// Rows of older versions keep no arrival time: the speed figures leave them out.
void adicionarDataHoraPedido(SqliteBatch &batch) {
    // The column allows NULL and has no default, since rows already in the table have nothing to
    // put in it.
    batch.execute(QStringLiteral("ALTER TABLE pedido_recordado ADD COLUMN data_hora_pedido TEXT"));
}
} // namespace

// A new table goes through the same steps, in the same order, as an older file being upgraded, so
// both end with the same columns. A later column needs its step here and in schema().
void PedidoRecordadoRepositoryLocal::create(SqliteBatch &batch) const {
    criarVersao3(batch);
    adicionarDataHoraPedido(batch);
}

LocalTableSchema PedidoRecordadoRepositoryLocal::schema() {
    return {[](SqliteBatch &batch) { PedidoRecordadoRepositoryLocal().create(batch); },
            {{3, criarVersao3}, {4, adicionarDataHoraPedido}}};
}

// Time stamps are text of one fixed shape, so comparing the text compares the times.
void PedidoRecordadoRepositoryLocal::_podar(SqliteDatabase &db, const QDateTime &limite) const {
    // Strictly earlier: with a limit of 10:00 a row finished at 09:59 goes and one finished at
    // exactly 10:00 stays.
    db.update(QStringLiteral("DELETE FROM pedido_recordado WHERE data_hora_finalizado < ?"),
              {SqlDateTime::toText(limite)});
}

// The parameters are taken by value because the coroutine still needs them after it suspends for
// the database.
QCoro::Task<> PedidoRecordadoRepositoryLocal::registrar(PedidoRecordadoEntity registro,
                                                        QDateTime limite) {
    validate(registro);
    if (!registro.base.dataHoraCriado)
        registro.base.dataHoraCriado = Clock::instance()->now();
    const SqlRow row = toMap(registro);
    QStringList colunas, marcadores;
    // The names come from keys() and the bound values from values(), so the insert relies on both
    // giving the same order: the third marker must receive the third column's value.
    for (const QString &coluna : row.keys()) {
        colunas << quoted(coluna);
        marcadores << QStringLiteral("?");
    }
    SqliteDatabase *db = co_await database();
    // Pruning, removing the order's earlier record and inserting the new one form one transaction;
    // commit() is reached only when all three have succeeded.
    SqliteTransaction transacao(*db);
    _podar(*db, limite);
    db->update(
        QStringLiteral("DELETE FROM pedido_recordado WHERE external_id = ? AND codigo_pedido = ?"),
        {registro.externalId, registro.codigoPedido});
    db->insert(QStringLiteral("INSERT INTO pedido_recordado (%1) VALUES (%2)")
                   .arg(colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
               row.values());
    transacao.commit();
}

QCoro::Task<QList<PedidoRecordadoEntity>> PedidoRecordadoRepositoryLocal::listar(QDateTime limite) {
    SqliteDatabase *db = co_await database();
    _podar(*db, limite);
    QList<PedidoRecordadoEntity> registros;
    // The query needs no lower bound, as _podar() has just removed the older rows. When two
    // records share a finish time, rowid puts the one inserted later first.
    for (const SqlRow &row : db->select(
             QStringLiteral("SELECT * FROM pedido_recordado WHERE data_hora_deletado IS NULL "
                            "ORDER BY data_hora_finalizado DESC, rowid DESC"))) {
        // One unreadable row costs only itself its place in the list.
        try {
            registros.append(fromMap(row));
        } catch (...) {
            printError(QStringLiteral("Pedidos finalizados"), std::current_exception());
        }
    }
    co_return registros;
}

// Matches by the order's pair of keys, not by record id; when there is no such record, no row is
// removed.
QCoro::Task<> PedidoRecordadoRepositoryLocal::esquecer(QString externalId, QString codigoPedido) {
    SqliteDatabase *db = co_await database();
    db->update(
        QStringLiteral("DELETE FROM pedido_recordado WHERE external_id = ? AND codigo_pedido = ?"),
        {externalId, codigoPedido});
}

QCoro::Task<QList<TempoPedido>> PedidoRecordadoRepositoryLocal::tempos(QDateTime desde) {
    SqliteDatabase *db = co_await database();
    QList<TempoPedido> tempos;
    // The bound is in the query here, since nothing was pruned: rows older than `desde` are
    // skipped but stay in the table.
    for (const SqlRow &row : db->select(
             QStringLiteral("SELECT data_hora_pedido, data_hora_finalizado FROM pedido_recordado "
                            "WHERE data_hora_deletado IS NULL AND data_hora_finalizado >= ?"),
             {SqlDateTime::toText(desde)})) {
        const std::optional<QDateTime> finalizado =
            SqlDateTime::fromValue(row.value(C::dataHoraFinalizado));
        // A row without a readable finish time is dropped, while a missing arrival is passed on
        // empty for the caller to handle.
        if (finalizado)
            tempos.append({SqlDateTime::fromValue(row.value(C::dataHoraPedido)), *finalizado});
    }
    co_return tempos;
}
