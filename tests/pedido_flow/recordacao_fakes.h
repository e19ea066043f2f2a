/*
 * Keeps finished orders in a plain list, latest registration first, and ages them out on access:
 * registrar and listar drop the rows finished before the limit they receive, while tempos filters
 * without removing. Setting falhar makes these three throw before they touch the list. Tests fill
 * registros directly and read esquecidos to see what was forgotten.
 */
#pragma once

#include "app/modules/pedido/recordacao/i_pedido_recordado_repository.h"
#include "utils/core/app_exception.h"

// The recall list in memory, with the window applied as the local table applies it.
class FakePedidoRecordadoRepository : public IPedidoRecordadoRepository {
public:
    QList<PedidoRecordadoEntity> registros;
    QStringList esquecidos;
    bool falhar = false;

    QCoro::Task<> registrar(PedidoRecordadoEntity registro, QDateTime limite) override {
        if (falhar)
            throw AppException(QStringLiteral("Disco cheio."));
        podar(limite);
        // Registering the same service and batch again replaces its row, so an order finished
        // twice is listed once, at the front.
        registros.removeIf([&](const PedidoRecordadoEntity &r) {
            return r.externalId == registro.externalId && r.codigoPedido == registro.codigoPedido;
        });
        registros.prepend(registro);
        co_return;
    }
    QCoro::Task<QList<PedidoRecordadoEntity>> listar(QDateTime limite) override {
        if (falhar)
            throw AppException(QStringLiteral("Disco ilegível."));
        podar(limite);
        co_return QList<PedidoRecordadoEntity>(registros);
    }
    QCoro::Task<> esquecer(QString externalId, QString codigoPedido) override {
        // Logged even when no row matches, so a test can check the call itself and not just its
        // effect on the list.
        esquecidos << externalId + u':' + codigoPedido;
        registros.removeIf([&](const PedidoRecordadoEntity &r) {
            return r.externalId == externalId && r.codigoPedido == codigoPedido;
        });
        co_return;
    }

    QCoro::Task<QList<TempoPedido>> tempos(QDateTime desde) override {
        if (falhar)
            throw AppException(QStringLiteral("Disco ilegível."));
        QList<TempoPedido> lidos;
        for (const PedidoRecordadoEntity &r : std::as_const(registros)) {
            // The bound is inclusive, and rows without an arrival time are passed on too; leaving
            // those out is up to the reader.
            if (r.dataHoraFinalizado >= desde)
                lidos.append({r.dataHoraPedido, r.dataHoraFinalizado});
        }
        co_return lidos;
    }

    QCoro::Task<QList<PedidoRecordadoEntity>> getAll() override { co_return registros; }
    QCoro::Task<std::optional<PedidoRecordadoEntity>> getFirst() override {
        co_return std::nullopt;
    }
    QCoro::Task<qint64> save(PedidoRecordadoEntity) override { co_return 0; }
    QCoro::Task<qint64> update(PedidoRecordadoEntity) override { co_return 0; }
    QCoro::Task<qint64> remove(PedidoRecordadoEntity) override { co_return 0; }

private:
    void podar(const QDateTime &limite) {
        // A row finished exactly at the limit stays.
        registros.removeIf(
            [&](const PedidoRecordadoEntity &r) { return r.dataHoraFinalizado < limite; });
    }
};
