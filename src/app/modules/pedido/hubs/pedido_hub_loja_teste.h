#pragma once

#include "pedido_hub.h"

#include <QStringList>
#include <memory>

class ClockTicker;

// A source without a server for demonstrations (the test product): five invented orders at every
// fetch (one of each kind the board colours, two notes with attention words, while those are on),
// always connected. While the board marks edits (changed_minutes), it edits one open order of the
// last fetch every kIntervaloAlteracao in turn (adds an item, cancels one, changes a quantity) and
// keeps the statuses written to those orders, so an edit does not undo them.
//
// For the pickup screen (mode=retirada) it keeps a few counter and pickup orders instead and
// moves them along by itself every few seconds: one step for the oldest open order, a new order
// now and then, and a finished order dropped as the real sources drop theirs.
//
// For the expo view (expo_stations set) each order's items are spread over three stations
// (estacoesExpo) at different stages, the same four orders at every read with the statuses written
// to them; an order-level write naming one of the stations changes that station's items only, any
// other (the pairing's) the whole order.
class PedidoHubLojaTeste final : public PedidoHub {
    Q_OBJECT
public:
    PedidoHubLojaTeste();
    ~PedidoHubLojaTeste() override;

    // The products the invented items are named after.
    static const QStringList &produtos();
    // The kind of each invented order, in list order: one of every kind the board colours.
    static QList<TipoPedidoEnum> tipos();
    // The note of the second order and of the first item of the fourth: attention words.
    static QString observacaoPedido();
    static QString observacaoItem();
    // The expo demonstration's stations: (id, name).
    static QList<std::pair<QString, QString>> estacoesExpo();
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
    PedidoEntity _pedidoBalcao(StatusPedidoEnum status);
    QList<PedidoEntity> _pedidosExpo();
    void _moverBalcao();

    bool m_balcao;
    bool m_expo;
    QList<PedidoEntity> m_pedidosBalcao;
    int m_proximoNumero = 101;
    std::unique_ptr<ClockTicker> m_movimento;
    QList<PedidoEntity> m_pedidos;
    std::unique_ptr<ClockTicker> m_alteracoes;
    int m_proximaAlteracao = 0;
};
