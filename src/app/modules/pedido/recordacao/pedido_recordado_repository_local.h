#pragma once

#include "app/shared/database/local/database_local.h"
#include "app/shared/repositories/table_repository_local.h"
#include "i_pedido_recordado_repository.h"

namespace PedidoRecordadoColumns {
inline const QString idPedidoRecordado = QStringLiteral("id_pedido_recordado");
inline const QString externalId = QStringLiteral("external_id");
inline const QString codigoPedido = QStringLiteral("codigo_pedido");
inline const QString dataHoraFinalizado = QStringLiteral("data_hora_finalizado");
inline const QString pedidoJson = QStringLiteral("pedido_json");
inline const QString dataHoraPedido = QStringLiteral("data_hora_pedido");
} // namespace PedidoRecordadoColumns

// The recall list in the local file. Unlike the pairing, its rows are really deleted: the list is
// a rolling window of a few hours, and stamped rows would pile up in the file for ever.
class PedidoRecordadoRepositoryLocal
    : public TableRepositoryLocal<PedidoRecordadoEntity, IPedidoRecordadoRepository> {
public:
    static QString table() { return QStringLiteral("pedido_recordado"); }
    // The table's part of the local file: it came with version 3; version 4 added the order's
    // arrival time.
    static LocalTableSchema schema();

    PedidoRecordadoRepositoryLocal() : TableRepositoryLocal(table()) {}

    QString getIdColumnName() const override { return PedidoRecordadoColumns::idPedidoRecordado; }
    SqlRow toMap(const PedidoRecordadoEntity &record) const override;
    PedidoRecordadoEntity fromMap(const SqlRow &row) const override;
    void validate(const PedidoRecordadoEntity &record) const override;
    void create(SqliteBatch &batch) const override;

    QCoro::Task<> registrar(PedidoRecordadoEntity registro, QDateTime limite) override;
    QCoro::Task<QList<PedidoRecordadoEntity>> listar(QDateTime limite) override;
    QCoro::Task<> esquecer(QString externalId, QString codigoPedido) override;
    QCoro::Task<QList<TempoPedido>> tempos(QDateTime desde) override;

private:
    void _podar(SqliteDatabase &db, const QDateTime &limite) const;
};
