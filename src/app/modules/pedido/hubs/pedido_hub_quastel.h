#pragma once

#include "app/shared/database/remote/quastel/quastel_database.h"
#include "pedido_hub.h"

#include <QHash>
#include <QObject>

class IVinculacaoService;

// The order source of the on-premises point of sale: the open orders of the paired production
// station read straight from its PostgreSQL database, changes learnt through two notification
// channels, status changes written into the item rows.
class PedidoHubQuastel final : public QObject, public PedidoHub {
    Q_OBJECT
public:
    static constexpr auto canalPedidos = "atendimento_modificado_tavrik";
    static constexpr auto canalVinculo = "ponto_impressao_modificado_tavrik";

    // The database at the stored pairing's address.
    explicit PedidoHubQuastel(std::shared_ptr<IVinculacaoService> vinculacaoService);
    explicit PedidoHubQuastel(std::unique_ptr<QuastelDatabase> database);
    ~PedidoHubQuastel() override;

    // The order statement of the station "@ponto_impressao", with `where` as one more condition.
    static QString sqlPedidos(const QString &where = {});
    // Rows of the order statement as orders (unsorted); a row without a required value, with an
    // unknown status or kind, or with a quantity that is not a number fails the whole read.
    static QList<PedidoEntity> pedidosDasLinhas(const QList<QVariantMap> &rows);
    // The item note: the note (of the composite when `isItemMisto`), a line break and the
    // transfer text; none when both are null.
    static std::optional<QString> montarObservacaoItem(const QVariantMap &row,
                                                       bool isItemMisto = false);

    QCoro::Task<QList<PedidoEntity>>
    getAll(VinculacaoEntity vinculacao, QString where = {},
           std::optional<QVariantMap> whereParameters = {}) override;
    QCoro::Task<> monitorarPedidos(OnPedidosAlterados onPedidosAlterados,
                                   OnReconectado onReconectado, OnPedidoRemovido onPedidoRemovido,
                                   VinculacaoEntity vinculacao) override;
    QCoro::Task<> monitorarVinculo(OnDesvinculado onDesvinculado,
                                   VinculacaoEntity vinculacao) override;
    QCoro::Task<> alterarStatusProducao(QString codigoPedido,
                                        std::optional<QDateTime> dataHoraFinalizacao,
                                        QString idPedidoExterno, QString idPontoImpressao,
                                        StatusPedidoEnum status) override;
    QCoro::Task<> alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                     QList<ItemPedidoEntity> itens,
                                     StatusPedidoEnum status) override;
    QCoro::Task<bool> testarConexao(VinculacaoEntity vinculacao) override;
    QCoro::Task<> dispose() override;

private:
    QCoro::Task<> pedidoModificado(QString payload, VinculacaoEntity vinculacao,
                                   OnPedidosAlterados onPedidosAlterados,
                                   OnPedidoRemovido onPedidoRemovido);

    std::unique_ptr<QuastelDatabase> m_database;
    std::shared_ptr<QuastelInscricao> m_inscricaoPedidos;
    std::shared_ptr<QuastelInscricao> m_inscricaoVinculo;
    // Reads are numbered as they start; per service, the number of the latest read delivered.
    // An older read that ends after a newer one has delivered is dropped.
    QHash<QString, quint64> m_leituraEntregue;
    quint64 m_leituras = 0;
};
