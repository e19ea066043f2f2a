#pragma once

#include "pedido_hub.h"
#include "utils/core/clock.h"

#include <QStringList>
#include <memory>

// A source without a server for demonstrations (the test product): five invented orders at every
// fetch, always connected. While the board marks edits (changed_minutes), it edits one open order
// of the last fetch every kIntervaloAlteracao in turn (adds an item, cancels one, changes a
// quantity) and keeps the statuses written to those orders, so an edit does not undo them.
class PedidoHubLojaTeste final : public PedidoHub {
    Q_OBJECT
public:
    PedidoHubLojaTeste() = default;
    ~PedidoHubLojaTeste() override;

    // The products the invented items are named after.
    static const QStringList &produtos();
    // A whole number from 1 to n, uniformly, from a fresh generator at every call.
    static int sortear(int n = 999);

    QCoro::Task<QList<PedidoEntity>>
    getAll(VinculacaoEntity vinculacao, QString where = {},
           std::optional<QVariantMap> whereParameters = {}) override;
    QCoro::Task<> monitorarPedidos(VinculacaoEntity vinculacao) override;
    QCoro::Task<> monitorarVinculo(VinculacaoEntity vinculacao) override;
    QCoro::Task<> alterarStatusProducao(QString codigoPedido,
                                        std::optional<QDateTime> dataHoraFinalizacao,
                                        QString idPedidoExterno, QString idPontoImpressao,
                                        StatusPedidoEnum status) override;
    QCoro::Task<> alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                     QList<ItemPedidoEntity> itens,
                                     StatusPedidoEnum status) override;
    QCoro::Task<bool> testarConexao(VinculacaoEntity vinculacao) override;
    QCoro::Task<> dispose() override;

    // The next edit of an open order, sent as a change; nothing without one.
    void alterarUmPedido();

private:
    QList<PedidoEntity> m_pedidos;
    std::unique_ptr<ClockTicker> m_alteracoes;
    int m_proximaAlteracao = 0;
};
