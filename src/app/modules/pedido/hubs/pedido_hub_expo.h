#pragma once

#include "mescla_expo.h"
#include "pedido_hub.h"

#include <QSet>
#include <memory>
#include <vector>

// The expo view's source over sources of one station each (the cloud's, one per listed station,
// each with its own read and hub group): their orders merged by key (MesclaExpo), every item
// tagged with its station. An order's write goes to every station that holds a part of it, an
// item write to each item's station. A write that fails at a station fails as a whole, after the
// other stations were written; its message names the stations where it failed.
//
// Connected only when every station's source is; disconnected as soon as one is (once asked to
// listen). A read holds what the stations send meanwhile and, after its result, sends again merged
// the orders they touched, so the read's older parts never stand.
class PedidoHubExpo final : public PedidoHub {
    Q_OBJECT
public:
    struct Parte {
        MesclaExpo::Estacao estacao;
        std::shared_ptr<PedidoHub> fonte;
    };

    explicit PedidoHubExpo(std::vector<Parte> partes);
    ~PedidoHubExpo() override;

    // The cloud's expo source for `estacoes`, named "Estação <id>" (the cloud names none). The
    // cloud keeps no list of stations, so `todas` (expo_stations=all) fails with a message.
    static std::shared_ptr<PedidoHub> daNuvem(Injector &injector, const QStringList &estacoes,
                                              bool todas);
    // The fallback name of a station the point of sale does not name.
    static QString nomePadrao(const QString &idPontoImpressao);

    QCoro::Task<QList<PedidoEntity>>
    getAll(VinculacaoEntity vinculacao, QString where = {},
           std::optional<QVariantMap> whereParameters = {}) override;
    QCoro::Task<> monitorarPedidos(VinculacaoEntity vinculacao) override;
    QCoro::Task<> monitorarVinculo(VinculacaoEntity vinculacao) override;
    // `idPontoImpressao` (the pairing's) is not used: each station's part is written with its own.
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
    // A station's change that came during its read, applied again after the read's result.
    struct Pendente {
        QList<PedidoEntity> alterados;
        QString removido;
        QString codigoRemovido;
    };
    void _alterados(const QString &estacao, const QList<PedidoEntity> &pedidos);
    void _removido(const QString &estacao, const QString &idPedido, const QString &codigoPedido);
    void _status();
    PedidoHub *_fonte(const QString &estacao) const;
    QString _nome(const QString &estacao) const;
    // After every station's write was tried: throws when any failed (alone, its own failure).
    void _concluir(const QStringList &gravadas,
                   const QList<std::pair<QString, std::exception_ptr>> &falhas) const;

    std::vector<Parte> m_partes;
    MesclaExpo m_mescla;
    QSet<QString> m_lendo;
    // Stations whose listening was asked for; until then a station's source counts as connecting.
    QSet<QString> m_iniciadas;
    QHash<QString, QList<Pendente>> m_pendentes;
    bool m_desvinculado = false;
};
