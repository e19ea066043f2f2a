#pragma once

#include "app/shared/database/remote/quastel/quastel_database.h"
#include "pedido_hub.h"

#include <QObject>
#include <QSet>

class AsyncSemaphore;
class IVinculacaoService;

// The order source of the on-premises point of sale: the open orders of the paired production
// station read straight from its PostgreSQL database, changes learnt through two notification
// channels, status changes written into the item rows.
class PedidoHubQuastel final : public QObject, public PedidoHub {
    Q_OBJECT
public:
    static constexpr auto canalPedidos = "atendimento_modificado_tavrik";
    static constexpr auto canalVinculo = "ponto_impressao_modificado_tavrik";
    // Reads of notified services at once; each opens two connections in turn, and the point of
    // sale's server has its own clients to serve.
    static constexpr int leiturasSimultaneas = 4;

    // What the order channel has cost so far, for measuring.
    struct Leituras {
        quint64 avisos = 0;
        quint64 iniciadas = 0;
        int maximoSimultaneas = 0;
        // Services whose read runs or waits for its turn now.
        qsizetype servicosEmLeitura = 0;
    };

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

    Leituras leituras() const {
        Leituras leituras = m_estatistica;
        leituras.servicosEmLeitura = m_lendo.size();
        return leituras;
    }

private:
    QCoro::Task<> pedidoModificado(QString payload, VinculacaoEntity vinculacao,
                                   OnPedidosAlterados onPedidosAlterados,
                                   OnPedidoRemovido onPedidoRemovido);

    std::unique_ptr<QuastelDatabase> m_database;
    std::shared_ptr<QuastelInscricao> m_inscricaoPedidos;
    std::shared_ptr<QuastelInscricao> m_inscricaoVinculo;
    // One read per service at a time: a notification that arrives while its service is being
    // read asks for one more read after it, however many arrive. So a read never ends after a
    // newer one of its service, and a burst of changes costs a read or two per service.
    QSet<QString> m_lendo;
    QSet<QString> m_lerDeNovo;
    // Shared with the reads, which may end after the source is gone.
    std::shared_ptr<AsyncSemaphore> m_vagas;
    int m_emLeitura = 0;
    Leituras m_estatistica;
};
