#pragma once

#include "pedido_hub.h"

#include <QJsonArray>
#include <QObject>
#include <exception>

class HubConnection;
class IVinculacaoService;
class ProntidaoFonteZelmo;
class ZelmoCloudApi;

// The order source of the cloud point of sale (or of its server on the local network): orders read
// and statuses written over REST, new and removed orders and the end of the pairing received from
// its SignalR hub.
class PedidoHubZelmo final : public PedidoHub {
    Q_OBJECT
public:
    // `api` must have been built before this call, so that a local server's address is in force
    // when the hub's address is taken. Reads the stored pairing without waiting for it.
    // `idPontoImpressao`: the station whose hub group it joins, when not the pairing's (the expo
    // view's source has one of these per station).
    PedidoHubZelmo(std::shared_ptr<IVinculacaoService> vinculacaoService,
                   std::shared_ptr<ZelmoCloudApi> api, QString idPontoImpressao = {});
    ~PedidoHubZelmo() override;

    // "NovoPedido" and "RemoverPedido" arguments as records, sorted; a misfit fails them all.
    static QList<PedidoEntity> pedidosDosArgumentos(const QJsonArray &argumentos);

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

    // The hub connection once the pairing has been read; null before and without a pairing.
    HubConnection *connection() const { return m_connection; }

private:
    QCoro::Task<> construir(std::shared_ptr<IVinculacaoService> vinculacaoService);
    QCoro::Task<> aguardarPronto();
    void ouvir();
    // Writes "Evento: <evento>." and the error to the log; a failure to write goes to the console.
    static void saveLog(const QString &erro, const QString &stack, const QString &evento);

    std::shared_ptr<ZelmoCloudApi> m_api;
    HubConnection *m_connection = nullptr;
    // Whether the pairing has been read; shared with the operations waiting for it, which may
    // outlive this source.
    std::shared_ptr<ProntidaoFonteZelmo> m_prontidao;
    // The station of its hub group; empty: the pairing's.
    QString m_idPontoImpressao;
};
