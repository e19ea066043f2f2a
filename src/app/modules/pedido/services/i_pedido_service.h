#pragma once

#include "app/modules/pedido/hubs/pedido_hub.h"

#include <QCoroTask>
#include <functional>

// The board's access to its order source.
class IPedidoService {
public:
    using ConsultarStatusConexao = std::function<StatusConexaoEnum::Value()>;

    virtual ~IPedidoService() = default;

    // The connection status is the board's: the service hands on what its source reports and
    // asks `consultar` before every write. Without it, every write is refused.
    virtual void acompanharConexao(PedidoHub::OnStatusConexao reportar,
                                   ConsultarStatusConexao consultar) = 0;

    // Waits until the source exists; fails with the reason when it could not be created.
    virtual QCoro::Task<QList<PedidoEntity>> buscarPedidosAPI(VinculacaoEntity vinculacao) = 0;
    // Hand the handlers to the source; complete once it listens, or fail with why it cannot.
    virtual QCoro::Task<> monitorarPedidos(PedidoHub::OnPedidosAlterados onPedidosAlterados,
                                           PedidoHub::OnReconectado onReconectado,
                                           PedidoHub::OnPedidoRemovido onPedidoRemovido,
                                           VinculacaoEntity vinculacao) = 0;
    virtual QCoro::Task<> monitorarVinculo(PedidoHub::OnDesvinculado onDesvinculado,
                                           VinculacaoEntity vinculacao) = 0;
    // Both writes fail with "Você precisa estar conectado para realizar esta ação." unless the
    // connection status is conectado; the finish time is sent only with finalizado.
    virtual QCoro::Task<> alterarStatusProducao(QString codigoPedido,
                                                std::optional<QDateTime> dataHoraFinalizacao,
                                                QString idPedidoExterno, QString idPontoImpressao,
                                                StatusPedidoEnum status) = 0;
    virtual QCoro::Task<> alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                             QList<ItemPedidoEntity> itens,
                                             StatusPedidoEnum status) = 0;
    virtual QCoro::Task<> dispose() = 0;
};
