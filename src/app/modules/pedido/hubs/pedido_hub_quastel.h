#pragma once

#include "app/shared/database/quastel/quastel_database.h"
#include "pedido_hub.h"

#include <QHash>
#include <QObject>
#include <QSet>

class AsyncMutex;
class ClockTicker;
class IVinculacaoService;

// The order source of the on-premises point of sale: the open orders of the paired production
// station read straight from its PostgreSQL database, changes learnt through two notification
// channels, status changes written into the item rows. The station channel is listened to on the
// order listen's connection when there is one, so a screen costs the server one listening
// connection, one for reads while they come and one per write.
class PedidoHubQuastel final : public PedidoHub {
    Q_OBJECT
public:
    static constexpr auto canalPedidos = "atendimento_modificado_tavrik";
    static constexpr auto canalVinculo = "ponto_impressao_modificado_tavrik";
    // Services read together in one statement when notifications pile up.
    static constexpr qsizetype servicosPorLeitura = 200;
    // Waits before reading again after a failed read: 1, 2, 5, 10, then every 30 seconds.
    static const QList<std::chrono::milliseconds> &esperasAposFalha();

    // What the order channel has cost so far, for measuring.
    struct Leituras {
        quint64 avisos = 0;
        // Statements that read notified services.
        quint64 iniciadas = 0;
        // Station checks made for those reads.
        quint64 conferencias = 0;
        // Services that wait for a read or are being read now.
        qsizetype servicosEmLeitura = 0;
    };

    // The database at the stored pairing's address.
    explicit PedidoHubQuastel(std::shared_ptr<IVinculacaoService> vinculacaoService);
    explicit PedidoHubQuastel(std::unique_ptr<QuastelDatabase> database);
    ~PedidoHubQuastel() override;

    // Which services the order statement reads: every open one, or those in "@ids" (an array).
    enum class Filtro { todos, servicos };
    // What the statement reads besides the open orders of the paired station. The default reads
    // exactly those.
    struct Modo {
        // The pickup screen: also a batch whose every live item here was finished within these
        // minutes ("@minutos_finalizados", by the database's clock read at the device's UTC
        // offset "@deslocamento_utc"); 0: none.
        int minutosFinalizados = 0;
        // The expo view: the orders of several stations instead of the paired one, each item
        // with its station. `estacoes` ("@estacoes_expo", whole numbers) or, with `todas`, every
        // active station; active: a station whose display is not disabled.
        bool expo = false;
        bool todas = false;
        QStringList estacoes;
    };
    // The order statement of the station "@ponto_impressao".
    static QString sqlPedidos(Filtro filtro = Filtro::todos);
    static QString sqlPedidos(Filtro filtro, const Modo &modo);
    // Rows of the order statement as orders (unsorted); a row without a required value, with an
    // unknown status or kind, or with a quantity that is not a number fails the whole read.
    static QList<PedidoEntity> pedidosDasLinhas(const QList<QVariantMap> &rows);
    // The item note: the note (of the composite when `isItemMisto`), a line break and the
    // transfer text; none when both are null.
    static std::optional<QString> montarObservacaoItem(const QVariantMap &row,
                                                       bool isItemMisto = false);

    // The pickup screen: finished batches are read for `minutos` more, so the screen sees them
    // finished before they leave (0: as the board, they leave when the service is done here).
    void setLerFinalizadosRecentes(int minutos);
    // The expo view: reads and whole-order writes reach the stations `estacoes` (ids, each a
    // whole number) or, with `todas`, every active station, instead of the paired one. An id
    // that is not a whole number makes every read and write fail with a message naming it.
    void setExpo(QStringList estacoes, bool todas);
    const Modo &modo() const { return m_modo; }

    // Every open order of the station. Takes no SQL from its callers: `where` must be empty.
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

    Leituras leituras() const {
        Leituras leituras = m_estatistica;
        leituras.servicosEmLeitura = m_pendentes.size() + m_lote.size();
        return leituras;
    }
    QuastelDatabase *database() const { return m_database.get(); }

private:
    void pedidoModificado(const QString &payload);
    void lerDeNovo(const QString &idServico);
    QCoro::Task<> lerPendentes();
    void agendarNovaLeitura();
    QCoro::Task<> conferirPonto(const VinculacaoEntity &vinculacao);
    QCoro::Task<QList<PedidoEntity>> lerPedidos(VinculacaoEntity vinculacao, Filtro filtro,
                                                QStringList ids);
    QCoro::Task<> escrever(std::function<QCoro::Task<>(QuastelTransacao *)> acao);
    void lerTudoEntregue(const QList<PedidoEntity> &pedidos, quint64 inicio);
    void entregar(const QString &servico, const QList<PedidoEntity> &pedidos);
    void exigirExpoValida() const;
    QVariantMap parametrosModo() const;
    void lembrarFinalizados(const QString &servico, const QList<PedidoEntity> &pedidos);
    void relerFinalizados();

    // The batches of a service the board was last given, by the full read or the read of the
    // service (`entrega`, numbered in order; 0 for the full read).
    struct Entregue {
        QStringList lotes;
        quint64 entrega = 0;
    };

    std::unique_ptr<QuastelDatabase> m_database;
    Modo m_modo;
    // Why the expo stations cannot be read (an id that is not a whole number); empty when fine.
    QString m_erroExpo;
    // Pickup screen: services sent with every batch finished, and when to read them again so
    // that they leave once their minutes are over (nothing at the point of sale says so).
    QHash<QString, QDateTime> m_finalizados;
    std::unique_ptr<ClockTicker> m_vigiaFinalizados;
    std::shared_ptr<QuastelInscricao> m_inscricaoPedidos;
    std::shared_ptr<QuastelInscricao> m_inscricaoVinculo;
    // The pairing whose orders are listened to; none before monitorarPedidos and after dispose.
    std::optional<VinculacaoEntity> m_monitor;
    // Notified services, in the order of their first notification since their last read. They
    // are read together, one statement at a time: a notification that arrives while its service
    // is being read asks for one more read after it, so a read never ends after a newer one of
    // its service, and a burst of changes costs a read or two per service.
    QStringList m_pendentes;
    QSet<QString> m_pendentesSet;
    QStringList m_lote;
    bool m_lendo = false;
    // The station is checked once per burst of reads, and again after its own notification.
    bool m_pontoConferido = false;
    int m_falhasSeguidas = 0;
    std::unique_ptr<ClockTicker> m_novaLeitura;
    // Writes reach the server in the order they were pressed. Shared with writes in flight.
    std::shared_ptr<AsyncMutex> m_vezDeEscrever;
    bool m_disposed = false;
    Leituras m_estatistica;
    QHash<QString, Entregue> m_entregues;
    quint64 m_entregas = 0;
    // Full reads under way, started, and the latest one started whose batches count.
    int m_leiturasTotais = 0;
    quint64 m_totaisIniciadas = 0;
    quint64 m_totalEntregue = 0;
};
