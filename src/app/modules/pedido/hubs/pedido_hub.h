#pragma once

#include "app/modules/pedido/entity/pedido_entity.h"
#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/submodules/item/entity/item_pedido_entity.h"
#include "app/modules/vinculacao/vinculacao_entity.h"
#include "app/shared/enums/status_conexao_enum.h"
#include "utils/core/app_exception.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class Injector;

// An order source: everything the board needs from a point-of-sale system. Each object has one
// owner, which ends it with dispose(). Every operation and callback runs on the UI event loop.
// A listen that no retry can set up (the server cannot deliver changes to this device): the board
// shows it as its error.
class EscutaImpossivel : public AppException {
public:
    using AppException::AppException;
};

class PedidoHub {
public:
    // New or changed orders, never empty; each record replaces the one with the same
    // (externalId, codigoPedido). The source does not wait for the handler.
    using OnPedidosAlterados = std::function<void(QList<PedidoEntity> pedidos)>;
    // The connection came back and changes may have been missed; the source waits for it.
    using OnReconectado = std::function<QCoro::Task<>()>;
    // Every order of the service `idPedido` (an externalId) left this station.
    using OnPedidoRemovido = std::function<void(QString idPedido)>;
    // The point-of-sale system withdrew this device's pairing; the source waits for it.
    using OnDesvinculado = std::function<QCoro::Task<>()>;
    // The connection went to `status`: conectando, conectado once listening, desconectado when
    // it failed or closed.
    using OnStatusConexao = std::function<void(StatusConexaoEnum::Value status)>;

    virtual ~PedidoHub() = default;

    // The source for the stored pairing, new at every call. Fails with "Aplicativo não está
    // vinculado." without a pairing and "Aplicativo não suportado." for a product no source
    // serves. The injector must outlive the call.
    static QCoro::Task<std::shared_ptr<PedidoHub>> newInstance(Injector &injector);

    // Sorts in place by each order's earliest item time, the longest waiting first; orders
    // without items go last. Returns `pedidos`.
    static QList<PedidoEntity> &ordenarPedidos(QList<PedidoEntity> &pedidos);

    // Open orders of the pairing's station, one record per batch with all of its items here.
    // `where` and `whereParameters` narrow the query where a source supports it.
    virtual QCoro::Task<QList<PedidoEntity>>
    getAll(VinculacaoEntity vinculacao, QString where = {},
           std::optional<QVariantMap> whereParameters = {}) = 0;
    // Completes once listening is set up (or failed); reports the connection status while it
    // connects, listens and loses its connection.
    virtual QCoro::Task<> monitorarPedidos(OnPedidosAlterados onPedidosAlterados,
                                           OnReconectado onReconectado,
                                           OnPedidoRemovido onPedidoRemovido,
                                           VinculacaoEntity vinculacao) = 0;
    virtual QCoro::Task<> monitorarVinculo(OnDesvinculado onDesvinculado,
                                           VinculacaoEntity vinculacao) = 0;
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

    // Where the source reports its connection status; its owner sets it before listening.
    void setOnStatusConexao(OnStatusConexao onStatusConexao) {
        m_onStatusConexao = std::move(onStatusConexao);
    }

protected:
    void reportarStatusConexao(StatusConexaoEnum::Value status) const {
        if (m_onStatusConexao)
            m_onStatusConexao(status);
    }

private:
    OnStatusConexao m_onStatusConexao;
};
