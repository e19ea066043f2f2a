/*
 * Presents several one-station order sources to the board as a single source. The constructor
 * wires the signals of the sources it is given; changes go through the shared merge state, which
 * turns a station's part into the whole order before the board hears of it. Reads and listening
 * walk the stations one after another, and a read replays the changes that arrived while it was
 * waiting. Writes go the other way: the merge state tells which stations are concerned, their
 * sources are called in turn, and the failures are gathered into one result.
 */
#include "pedido_hub_expo.h"

#include "app/framework/injector.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "pedido_hub_zelmo.h"
#include "utils/core/app_exception.h"
#include "utils/core/life_guard.h"

namespace {
QList<MesclaExpo::Estacao> estacoesDas(const std::vector<PedidoHubExpo::Parte> &partes) {
    QList<MesclaExpo::Estacao> estacoes;
    for (const PedidoHubExpo::Parte &parte : partes)
        estacoes.append(parte.estacao);
    return estacoes;
}

// Takes the pairing by value, so a source gets a copy that names its own station and the caller's
// pairing stays as it was for the next one.
VinculacaoEntity naEstacao(VinculacaoEntity vinculacao, const QString &estacao) {
    vinculacao.idPontoImpressao = estacao;
    return vinculacao;
}
} // namespace

// m_mescla is built from m_partes, not from the argument, which has been moved from by then. This
// relies on m_partes being declared before m_mescla in the class.
PedidoHubExpo::PedidoHubExpo(std::vector<Parte> partes)
    : m_partes(std::move(partes)), m_mescla(estacoesDas(m_partes)) {
    for (const Parte &parte : m_partes) {
        // Copied, because the lambdas below outlive this loop and must know which station sent the
        // signal; the signals themselves do not say.
        const QString id = parte.estacao.id;
        PedidoHub *fonte = parte.fonte.get();
        connect(fonte, &PedidoHub::pedidosAlterados, this,
                [this, id](const QList<PedidoEntity> &pedidos) { _alterados(id, pedidos); });
        connect(fonte, &PedidoHub::pedidoRemovido, this,
                [this, id](const QString &idPedido, const QString &codigoPedido) {
                    _removido(id, idPedido, codigoPedido);
                });
        connect(fonte, &PedidoHub::reconectado, this, &PedidoHub::reconectado);
        // Every station's source hears the end of the pairing; the board needs it once.
        connect(fonte, &PedidoHub::desvinculado, this, [this] {
            // std::exchange sets the flag and gives its old value, so the first station to report
            // passes and the later ones are swallowed.
            if (!std::exchange(m_desvinculado, true))
                emit desvinculado();
        });
        connect(fonte, &PedidoHub::statusConexaoChanged, this, &PedidoHubExpo::_status);
    }
}

PedidoHubExpo::~PedidoHubExpo() = default;

QString PedidoHubExpo::nomePadrao(const QString &idPontoImpressao) {
    return QStringLiteral("Estação %1").arg(idPontoImpressao);
}

std::shared_ptr<PedidoHub> PedidoHubExpo::daNuvem(Injector &injector, const QStringList &estacoes,
                                                  bool todas) {
    // An empty list is refused here too, so a source made by this method has at least one part,
    // which testarConexao needs.
    if (todas || estacoes.isEmpty())
        throw AppException(QStringLiteral(
            "A visão de expedição na nuvem precisa da lista de estações (expo_stations)."));
    std::vector<Parte> partes;
    for (const QString &estacao : estacoes) {
        // Each with its own REST client, built before it (see PedidoHubZelmo).
        auto api = injector.get<ZelmoCloudApi>();
        // The station's id goes both to the part, which keys the merge, and to the source that
        // reads it; the two must be the same.
        partes.push_back({{estacao, nomePadrao(estacao)},
                          std::make_shared<PedidoHubZelmo>(injector.get<IVinculacaoService>(),
                                                           std::move(api), estacao)});
    }
    return std::make_shared<PedidoHubExpo>(std::move(partes));
}

// Works the status out afresh from every part instead of trusting the signal that called it. With
// stations connected, connected and connecting the result is conectando; one started station that
// is disconnected makes the whole desconectado.
void PedidoHubExpo::_status() {
    bool todas = true;
    for (const Parte &parte : m_partes) {
        StatusConexaoEnum::Value status = parte.fonte->statusConexao();
        // A source starts out as desconectado. Without this, the first station to connect would
        // make the whole report a lost connection while the others still wait for their turn.
        if (!m_iniciadas.contains(parte.estacao.id))
            status = StatusConexaoEnum::conectando;
        if (status == StatusConexaoEnum::desconectado) {
            reportarStatusConexao(StatusConexaoEnum::desconectado);
            return;
        }
        todas = todas && status == StatusConexaoEnum::conectado;
    }
    reportarStatusConexao(todas ? StatusConexaoEnum::conectado : StatusConexaoEnum::conectando);
}

void PedidoHubExpo::_alterados(const QString &estacao, const QList<PedidoEntity> &pedidos) {
    // During a read the change is both queued and applied at once: the board sees it without
    // waiting, and the queued copy restores it after carregar has replaced the station's parts.
    if (m_lendo.contains(estacao))
        m_pendentes[estacao].append({pedidos, {}, {}});
    const QList<PedidoEntity> mesclados = m_mescla.alterar(estacao, pedidos);
    if (!mesclados.isEmpty())
        emit pedidosAlterados(mesclados);
}

void PedidoHubExpo::_removido(const QString &estacao, const QString &idPedido,
                              const QString &codigoPedido) {
    if (m_lendo.contains(estacao))
        m_pendentes[estacao].append({{}, idPedido, codigoPedido});
    // One removal can end in both signals. If stations 10 and 20 hold an order and 10 drops it,
    // the order comes back in restantes with the items of 20 and is sent as a change; it is
    // reported as removed once 20 drops it too.
    const MesclaExpo::Remocao remocao = m_mescla.remover(estacao, idPedido, codigoPedido);
    for (const auto &[externalId, codigo] : remocao.removidos)
        emit pedidoRemovido(externalId, codigo);
    if (!remocao.restantes.isEmpty())
        emit pedidosAlterados(remocao.restantes);
}

// Null when no part has that station; alterarStatusItens uses this to refuse an item before
// anything is written.
PedidoHub *PedidoHubExpo::_fonte(const QString &estacao) const {
    for (const Parte &parte : m_partes) {
        if (parte.estacao.id == estacao)
            return parte.fonte.get();
    }
    return nullptr;
}

QString PedidoHubExpo::_nome(const QString &estacao) const {
    for (const Parte &parte : m_partes) {
        if (parte.estacao.id == estacao)
            return parte.estacao.nome;
    }
    return nomePadrao(estacao);
}

QCoro::Task<QList<PedidoEntity>> PedidoHubExpo::getAll(VinculacaoEntity vinculacao, QString,
                                                       std::optional<QVariantMap>) {
    const LifeGuard alive(this);
    // Copies: the parts outlive nothing here if this source goes meanwhile.
    const std::vector<Parte> partes = m_partes;
    // All stations are marked before the first wait, not each at its own turn. A change from
    // station 10 that comes while station 20 is being read would otherwise be lost when the
    // earlier read of 10 is loaded below.
    for (const Parte &parte : partes) {
        m_lendo.insert(parte.estacao.id);
        m_pendentes.remove(parte.estacao.id);
    }
    QHash<QString, QList<PedidoEntity>> lidos;
    try {
        for (const Parte &parte : partes) {
            QList<PedidoEntity> pedidos =
                co_await parte.fonte->getAll(naEstacao(vinculacao, parte.estacao.id));
            // This object may have been destroyed during the wait, so no member may be touched
            // before this check. The local copy of the parts keeps the sources themselves alive.
            if (!alive)
                throw AppException(QStringLiteral("Fonte de pedidos encerrada."));
            lidos.insert(parte.estacao.id, std::move(pedidos));
        }
    } catch (...) {
        // Ends the read for the stations as well; otherwise their later changes would go on piling
        // up in m_pendentes. The merged state is still the one from before the read, plus the
        // changes applied since.
        if (alive) {
            m_lendo.clear();
            m_pendentes.clear();
        }
        throw;
    }
    // Each station's read, then what it sent while being read: the merged state ends as new as
    // what the board was given.
    QList<std::pair<QString, QString>> tocados;
    // Keeps a key once, in the order of first touch, so an order changed several times during the
    // read is sent again a single time.
    const auto tocar = [&tocados](const QString &externalId, const QString &codigo) {
        if (!tocados.contains(std::pair(externalId, codigo)))
            tocados.append({externalId, codigo});
    };
    // There is no co_await from here until the marks are cleared, so no change can slip in between
    // a station's load and its replay.
    for (const Parte &parte : partes) {
        const QString &id = parte.estacao.id;
        m_mescla.carregar(id, lidos.value(id));
        // Replayed in the order of arrival: a removal followed by a new part must end with the
        // part present, and the reverse with it gone.
        for (const Pendente &pendente : m_pendentes.value(id)) {
            if (!pendente.alterados.isEmpty()) {
                m_mescla.alterar(id, pendente.alterados);
                for (const PedidoEntity &pedido : pendente.alterados)
                    tocar(pedido.externalId, pedido.codigoPedido);
            } else {
                // Keys that no station holds any more need no resend: they are missing from the
                // merged result as well.
                const MesclaExpo::Remocao remocao =
                    m_mescla.remover(id, pendente.removido, pendente.codigoRemovido);
                for (const PedidoEntity &pedido : remocao.restantes)
                    tocar(pedido.externalId, pedido.codigoPedido);
            }
        }
    }
    m_lendo.clear();
    m_pendentes.clear();
    // What was sent during the read merged a station's newer part with another's older one: sent
    // again as it stands now, after the read's result at the board.
    QList<PedidoEntity> refeitos;
    // Looked up after every station is loaded, so the record has the final parts of all of them. A
    // key touched early and removed later finds nothing and is skipped.
    for (const auto &[externalId, codigo] : std::as_const(tocados)) {
        if (std::optional<PedidoEntity> pedido = m_mescla.pedido(externalId, codigo))
            refeitos.append(std::move(*pedido));
    }
    if (!refeitos.isEmpty())
        emit pedidosAlterados(refeitos);
    co_return m_mescla.pedidos();
}

QCoro::Task<> PedidoHubExpo::monitorarPedidos(VinculacaoEntity vinculacao) {
    const LifeGuard alive(this);
    const std::vector<Parte> partes = m_partes;
    std::exception_ptr falha;
    for (const Parte &parte : partes) {
        // Marked before the wait, so that what the source reports while it sets up listening
        // already counts in _status.
        m_iniciadas.insert(parte.estacao.id);
        try {
            co_await parte.fonte->monitorarPedidos(naEstacao(vinculacao, parte.estacao.id));
        } catch (...) {
            // The first failure is kept and the loop goes on, so one station that cannot listen
            // does not keep the others from being asked.
            if (!falha)
                falha = std::current_exception();
        }
        if (!alive)
            co_return;
    }
    // Reported once more now that every station counts, even if no source signalled after the last
    // one was marked.
    _status();
    if (falha)
        std::rethrow_exception(falha);
}

QCoro::Task<> PedidoHubExpo::monitorarVinculo(VinculacaoEntity vinculacao) {
    const LifeGuard alive(this);
    const std::vector<Parte> partes = m_partes;
    for (const Parte &parte : partes) {
        co_await parte.fonte->monitorarVinculo(naEstacao(vinculacao, parte.estacao.id));
        if (!alive)
            co_return;
    }
}

void PedidoHubExpo::_concluir(const QStringList &gravadas,
                              const QList<std::pair<QString, std::exception_ptr>> &falhas) const {
    if (falhas.isEmpty())
        return;
    // Nothing was written and one station failed: its exception goes on unchanged, with its type,
    // as if the board had called that source directly.
    if (falhas.size() == 1 && gravadas.isEmpty())
        std::rethrow_exception(falhas.first().second);
    QStringList nomes;
    for (const auto &falha : falhas)
        nomes << _nome(falha.first);
    // With 10 and 20 failed and 30 written, the text names Estação 10 and Estação 20, gives the
    // message of the first failure and ends with "Gravado em Estação 30." Both values go in
    // through one arg call, so a "%2" inside a station's name is not taken for a placeholder.
    QString mensagem =
        QStringLiteral("Não foi possível gravar em %1: %2")
            .arg(nomes.join(QStringLiteral(", ")),
                 errorText(falhas.first().second).remove(QStringLiteral("Exception: ")));
    if (!gravadas.isEmpty()) {
        QStringList feitas;
        for (const QString &estacao : gravadas)
            feitas << _nome(estacao);
        mensagem += QStringLiteral(" Gravado em %1.").arg(feitas.join(QStringLiteral(", ")));
    }
    throw AppException(mensagem);
}

QCoro::Task<> PedidoHubExpo::alterarStatusProducao(QString codigoPedido,
                                                   std::optional<QDateTime> dataHoraFinalizacao,
                                                   QString idPedidoExterno, QString,
                                                   StatusPedidoEnum status) {
    const LifeGuard alive(this);
    // Taken before the first wait: the set of stations to write stays fixed even if changes arrive
    // while the writes run.
    const QStringList estacoes = m_mescla.estacoesDoPedido(idPedidoExterno, codigoPedido);
    if (estacoes.isEmpty())
        throw AppException(QStringLiteral("Este pedido foi removido do ponto de venda."));
    const std::vector<Parte> partes = m_partes;
    QStringList gravadas;
    QList<std::pair<QString, std::exception_ptr>> falhas;
    for (const Parte &parte : partes) {
        const QString id = parte.estacao.id;
        if (!estacoes.contains(id))
            continue;
        try {
            co_await parte.fonte->alterarStatusProducao(codigoPedido, dataHoraFinalizacao,
                                                        idPedidoExterno, id, status);
            gravadas << id;
        } catch (...) {
            falhas.append({id, std::current_exception()});
        }
        // Checked after a failed write too, since _concluir reads the station names from m_partes.
        if (!alive)
            throw AppException(QStringLiteral("Fonte de pedidos encerrada."));
    }
    _concluir(gravadas, falhas);
}

QCoro::Task<> PedidoHubExpo::alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                                QList<ItemPedidoEntity> itens,
                                                StatusPedidoEnum status) {
    const LifeGuard alive(this);
    QHash<QString, QList<ItemPedidoEntity>> porEstacao;
    for (const ItemPedidoEntity &item : std::as_const(itens)) {
        // The merged state decides first; the station carried by the item is the fallback when no
        // part holds it any more. All items are placed before the first write, so one unknown item
        // fails the call with nothing written.
        QString estacao = m_mescla.estacaoDoItem(item.externalId);
        if (estacao.isEmpty())
            estacao = item.idPontoImpressao;
        if (estacao.isEmpty() || !_fonte(estacao))
            throw AppException(QStringLiteral("Este item foi removido do ponto de venda."));
        porEstacao[estacao].append(item);
    }
    const std::vector<Parte> partes = m_partes;
    QStringList gravadas;
    QList<std::pair<QString, std::exception_ptr>> falhas;
    // Walks the parts rather than the hash, whose order is arbitrary, so that stations are written
    // and named in the listed order.
    for (const Parte &parte : partes) {
        const QString id = parte.estacao.id;
        if (!porEstacao.contains(id))
            continue;
        try {
            co_await parte.fonte->alterarStatusItens(dataHoraFinalizacao, porEstacao.value(id),
                                                     status);
            gravadas << id;
        } catch (...) {
            falhas.append({id, std::current_exception()});
        }
        if (!alive)
            throw AppException(QStringLiteral("Fonte de pedidos encerrada."));
    }
    _concluir(gravadas, falhas);
}

// The stations share one server.
QCoro::Task<bool> PedidoHubExpo::testarConexao(VinculacaoEntity vinculacao) {
    // Any station would do, so the first is asked, with the pairing unchanged. The list of parts
    // must not be empty.
    const std::shared_ptr<PedidoHub> fonte = m_partes.front().fonte;
    co_return co_await fonte->testarConexao(std::move(vinculacao));
}

QCoro::Task<> PedidoHubExpo::dispose() {
    // The copy holds the sources until the last one has ended, even if this object goes during a
    // wait; no member is used after the first one.
    const std::vector<Parte> partes = m_partes;
    for (const Parte &parte : partes)
        co_await parte.fonte->dispose();
}
