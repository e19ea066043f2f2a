#pragma once

#include "app/shared/repositories/i_repository.h"
#include "pedido_recordado_entity.h"
#include "tempo_pedido.h"

#include <QDateTime>

// The orders this device finished lately. Records older than the window are of no use: every
// write and every listing drops those finished before `limite`.
class IPedidoRecordadoRepository : public IRepository<PedidoRecordadoEntity> {
public:
    // Keeps `registro` as its order's only record (a second finish replaces the first).
    virtual QCoro::Task<> registrar(PedidoRecordadoEntity registro, QDateTime limite) = 0;
    // Records finished at or after `limite`, newest first.
    virtual QCoro::Task<QList<PedidoRecordadoEntity>> listar(QDateTime limite) = 0;
    // The order is open again: it leaves the list.
    virtual QCoro::Task<> esquecer(QString externalId, QString codigoPedido) = 0;
    // Arrival and finish of the records finished at or after `desde`, in no order; reads only
    // those two columns.
    virtual QCoro::Task<QList<TempoPedido>> tempos(QDateTime desde) = 0;
};
