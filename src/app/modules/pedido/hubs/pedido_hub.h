#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/item/item_pedido_entity.h"
#include "app/modules/pedido/pedido_entity.h"
#include "app/modules/vinculacao/vinculacao_entity.h"
#include "app/shared/status_conexao_enum.h"
#include "utils/core/app_exception.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class Injector;

// An order source: everything the board needs from a point-of-sale system. Each object has one
// owner, which ends it with dispose(). Every operation and signal runs on the UI event loop.
// A listen that no retry can set up (the server cannot deliver changes to this device): the board
// shows it as its error.
class EscutaImpossivel : public AppException {
public:
    using AppException::AppException;
};

class PedidoHub : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        StatusConexaoEnum::Value statusConexao READ statusConexao NOTIFY statusConexaoChanged)

public:
    explicit PedidoHub(QObject *parent = nullptr);
    ~PedidoHub() override;

    // The source for the stored pairing, new at every call. Fails with "Aplicativo não está
    // vinculado." without a pairing and "Aplicativo não suportado." for a product no source
    // serves. The injector must outlive the call.
    static QCoro::Task<std::shared_ptr<PedidoHub>> newInstance(Injector &injector);

    // Sorts in place by each order's earliest item time, the longest waiting first; orders
    // without items go last. Returns `pedidos`.
    static QList<PedidoEntity> &ordenarPedidos(QList<PedidoEntity> &pedidos);

    // conectando while it sets up listening, conectado once it listens, desconectado when that
    // failed or the connection was lost.
    StatusConexaoEnum::Value statusConexao() const { return m_statusConexao; }

    // Open orders of the pairing's station, one record per batch with all of its items here.
    // `where` and `whereParameters` narrow the query where a source supports it.
    virtual QCoro::Task<QList<PedidoEntity>>
    getAll(VinculacaoEntity vinculacao, QString where = {},
           std::optional<QVariantMap> whereParameters = {}) = 0;
    // Completes once listening to order changes is set up (or failed); from then on the changes
    // come as pedidosAlterados, pedidoRemovido and reconectado.
    virtual QCoro::Task<> monitorarPedidos(VinculacaoEntity vinculacao) = 0;
    // Listens for the end of the pairing, which comes as desvinculado.
    virtual QCoro::Task<> monitorarVinculo(VinculacaoEntity vinculacao) = 0;
    // Every live item of the batch made at this station gets `status` and the finish time.
    virtual QCoro::Task<> alterarStatusProducao(QString codigoPedido,
                                                std::optional<QDateTime> dataHoraFinalizacao,
                                                QString idPedidoExterno, QString idPontoImpressao,
                                                StatusPedidoEnum status) = 0;
    virtual QCoro::Task<> alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                             QList<ItemPedidoEntity> itens,
                                             StatusPedidoEnum status) = 0;
    // Whether the server the given pairing names can be used; may also fail with a message.
    virtual QCoro::Task<bool> testarConexao(VinculacaoEntity vinculacao) = 0;
    // Stops listening and closes connections; the source is not used afterwards.
    virtual QCoro::Task<> dispose() = 0;

signals:
    // New or changed orders, never empty; each record replaces the one with the same
    // (externalId, codigoPedido).
    void pedidosAlterados(const QList<PedidoEntity> &pedidos);
    // Every order of the service `idPedido` (an externalId) left this station, or with
    // `codigoPedido` only that batch of it.
    void pedidoRemovido(const QString &idPedido, const QString &codigoPedido = {});
    // Changes may have been missed (the connection came back, or a write found its rows gone):
    // every open order must be read again.
    void reconectado();
    // The point-of-sale system withdrew this device's pairing.
    void desvinculado();
    // Every report, also one that repeats the status.
    void statusConexaoChanged(StatusConexaoEnum::Value status);

protected:
    void reportarStatusConexao(StatusConexaoEnum::Value status);

private:
    StatusConexaoEnum::Value m_statusConexao = StatusConexaoEnum::desconectado;
};
