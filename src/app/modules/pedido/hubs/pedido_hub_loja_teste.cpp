/*
 * Plays a point-of-sale system in memory, so the board can be shown without a server. The mode is
 * fixed at construction: a pickup counter whose orders move by themselves, an expo view over three
 * stations, or a plain board. getAll makes up the orders and keeps them, the pickup ones in
 * m_pedidosBalcao and the others in m_pedidos; monitorarPedidos then starts the timers that change
 * the kept orders and send them as signals. Status writes act on m_pedidos, so a later edit
 * carries the status the board wrote.
 */
#include "pedido_hub_loja_teste.h"

#include "app/shared/classes/opcoes_quadro.h"
#include "utils/core/clock.h"
#include "utils/core/uuid_utils.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {
// Also the length of kTipos, which is indexed by the order's position: a larger count needs as
// many more kinds there.
constexpr int kPedidos = 5;
// Orders from this position on are already in preparation.
constexpr int kPrimeiroEmAndamento = 3;
// How long a write takes here. The status is already set on the kept orders before the wait
// begins.
constexpr std::chrono::seconds kDemoraGravacao{1};
// One order of each kind the board tells apart by colour, and notes that hold attention words.
const TipoPedidoEnum kTipos[kPedidos] = {
    TipoPedidoEnum::mesa, TipoPedidoEnum::comanda, TipoPedidoEnum::atendimentoAvulso,
    TipoPedidoEnum::deliveryEntrega, TipoPedidoEnum::deliveryRetirada};
// Positions count from 0, so this is the second order and the next constant the fourth. Both must
// stay below kPedidos, or the note would not appear.
constexpr int kPedidoComObservacao = 1;
constexpr int kPedidoComItemObservado = 3;
// The pickup screen's demonstration: one move every few seconds, about this many orders open,
// at most this many finished ones still sent.
constexpr std::chrono::seconds kPassoBalcao{4};
// Orders not yet finished. Together with the finished ones kept, the pickup list settles at nine.
constexpr int kBalcaoAbertos = 6;
constexpr int kBalcaoFinalizados = 3;
// While the board marks edits: one edit of an open order this often.
constexpr std::chrono::seconds kIntervaloAlteracao{20};

// An order is open for an edit as long as one of its items passes this test.
bool aberto(const ItemPedidoEntity &item) {
    return !item.deletado && item.status != StatusPedidoEnum::finalizado;
}

// The first item speaks for the order, which holds for pickup orders because setStatus gives all
// items the same status. An order without items counts as not finished.
bool finalizado(const PedidoEntity &pedido) {
    return !pedido.itens.isEmpty() && pedido.itens.first().status == StatusPedidoEnum::finalizado;
}

// Sets the finish time together with the status and clears it for any status other than
// finalizado, so the two cannot disagree.
void setStatus(PedidoEntity &pedido, StatusPedidoEnum status) {
    for (ItemPedidoEntity &item : pedido.itens) {
        item.status = status;
        item.dataHoraFinalizadoPreparo = status == StatusPedidoEnum::finalizado
                                             ? std::optional(Clock::instance()->now())
                                             : std::nullopt;
    }
}
} // namespace

// Pickup wins when both options are set, the same choice PedidoHub::newInstance makes. m_expo
// reads m_balcao, so m_balcao has to be declared first in the class.
PedidoHubLojaTeste::PedidoHubLojaTeste()
    : m_balcao(OpcoesQuadro::instance()->modoRetirada()),
      m_expo(!m_balcao && OpcoesQuadro::instance()->expo()) {}

// The position in this list is the station's column in the product and stage tables of
// _pedidosExpo; a station added or moved here must be added or moved there.
QList<std::pair<QString, QString>> PedidoHubLojaTeste::estacoesExpo() {
    return {{QStringLiteral("10"), QStringLiteral("Cozinha")},
            {QStringLiteral("20"), QStringLiteral("Bar")},
            {QStringLiteral("30"), QStringLiteral("Sobremesas")}};
}

// Four orders, each with items at the three stations and the stations at different stages: one
// just in, two partly made, one whose every station is done.
QList<PedidoEntity> PedidoHubLojaTeste::_pedidosExpo() {
    // One row of products per station, in the order of estacoesExpo.
    static const QStringList produtosEstacao[3] = {
        {QStringLiteral("X-Bacon"), QStringLiteral("Pizza de calabresa"),
         QStringLiteral("X-Salada"), QStringLiteral("Pizza de frango")},
        {QStringLiteral("Coca-Cola"), QStringLiteral("Suco de laranja"), QStringLiteral("Guaraná"),
         QStringLiteral("Água")},
        {QStringLiteral("Pudim"), QStringLiteral("Sorvete de creme"),
         QStringLiteral("Petit gâteau"), QStringLiteral("Mousse de maracujá")}};
    using S = StatusPedidoEnum;
    // Per order, each station's stage.
    static const S etapas[4][3] = {{S::aguardando, S::aguardando, S::aguardando},
                                   {S::emAndamento, S::finalizado, S::aguardando},
                                   {S::finalizado, S::finalizado, S::emAndamento},
                                   {S::finalizado, S::finalizado, S::finalizado}};
    const QList<std::pair<QString, QString>> estacoes = estacoesExpo();
    QList<PedidoEntity> pedidos;
    for (int i = 0; i < 4; ++i) {
        PedidoEntity pedido{.identificador = QString::number(10 + i),
                            .numeroAtendimento = sortear(),
                            .externalId = UuidUtils::v1(),
                            .tipoPedido = TipoPedidoEnum::mesa,
                            .atendente = QStringLiteral("Garçom"),
                            .observacao = std::nullopt,
                            .itens = {},
                            .codigoPedido = QString::number(i)};
        // The item count alternates with the order and the station: order 1 gets two items at the
        // first station (1 + 1 % 2), one at the second (1 + 2 % 2) and two at the third (1 + 3 %
        // 2).
        for (int e = 0; e < 3; ++e) {
            // One or two items at each station.
            for (int j = 0; j < 1 + (i + e) % 2; ++j) {
                const S status = etapas[i][e];
                // The product index wraps around the station's four products: order 3 at the first
                // station takes index 3, then 4 % 4 = 0. Orders are four minutes apart, so order 3
                // is twelve minutes old.
                pedido.itens.append(ItemPedidoEntity{
                    .descricao = produtosEstacao[e].at((i + j) % produtosEstacao[e].size()),
                    .dataHoraPedido = Clock::instance()->now().addSecs(-240 * i),
                    .quantidade = double(1 + j),
                    .externalId = UuidUtils::v1(),
                    .status = status,
                    .deletado = false,
                    .codigoPedido = pedido.codigoPedido,
                    .tipoItem = TipoItemEnum::normal,
                    .numeroCasasDecimais = 0,
                    .dataHoraFinalizadoPreparo = status == S::finalizado
                                                     ? std::optional(Clock::instance()->now())
                                                     : std::nullopt,
                    .idPontoImpressao = estacoes[e].first,
                    .nomePontoImpressao = estacoes[e].second});
            }
        }
        pedidos.append(std::move(pedido));
    }
    return pedidos;
}

PedidoHubLojaTeste::~PedidoHubLojaTeste() = default;

// Numbers run on from one order to the next and the kind follows from the number, so three orders
// in a row show the three kinds. The batch code is the same for all; the externalId tells the
// orders apart.
PedidoEntity PedidoHubLojaTeste::_pedidoBalcao(StatusPedidoEnum status) {
    static const QList<TipoPedidoEnum> tipos{TipoPedidoEnum::atendimentoAvulso,
                                             TipoPedidoEnum::deliveryRetirada,
                                             TipoPedidoEnum::autoatendimentoRetirada};
    const int numero = m_proximoNumero++;
    PedidoEntity pedido{.identificador = QString::number(numero),
                        .numeroAtendimento = numero,
                        .externalId = UuidUtils::v1(),
                        .tipoPedido = tipos.at(numero % tipos.size()),
                        .atendente = QStringLiteral("Caixa"),
                        .observacao = std::nullopt,
                        .itens = {},
                        .codigoPedido = QStringLiteral("0")};
    // At least one item: _moverBalcao reads the first item of an order without checking.
    const int quantidadeItens = sortear(3);
    for (int j = 0; j < quantidadeItens; ++j) {
        pedido.itens.append(ItemPedidoEntity{
            .descricao = produtos().at(sortear(int(produtos().size())) % produtos().size()),
            .dataHoraPedido = Clock::instance()->now(),
            .quantidade = 1.0,
            .externalId = UuidUtils::v1(),
            .status = status,
            .deletado = false,
            .codigoPedido = pedido.codigoPedido,
            .tipoItem = TipoItemEnum::normal,
            .numeroCasasDecimais = 0});
    }
    // The items already have the status; this adds the finish time for an order that is created
    // finished.
    setStatus(pedido, status);
    return pedido;
}

// The oldest open order moves one step; a finished order beyond the few kept leaves the source;
// a new one comes while few are open.
void PedidoHubLojaTeste::_moverBalcao() {
    QList<PedidoEntity> alterados;
    // The list is in order of creation, so the first unfinished order is the oldest. An order
    // needs two ticks to finish: from waiting to in preparation, then to finished.
    for (PedidoEntity &pedido : m_pedidosBalcao) {
        if (finalizado(pedido))
            continue;
        const StatusPedidoEnum status = pedido.itens.first().status;
        setStatus(pedido, status == StatusPedidoEnum::aguardando ? StatusPedidoEnum::emAndamento
                                                                 : StatusPedidoEnum::finalizado);
        alterados.append(pedido);
        // One order moves per tick. The pruning below relies on it: at most one finished order can
        // be over the limit, so erasing one is enough.
        break;
    }
    int finalizados = 0;
    for (const PedidoEntity &pedido : m_pedidosBalcao)
        finalizados += finalizado(pedido) ? 1 : 0;
    if (finalizados > kBalcaoFinalizados) {
        const auto primeiro =
            std::find_if(m_pedidosBalcao.begin(), m_pedidosBalcao.end(), finalizado);
        // Copied before the erase, which invalidates the iterator. The search has a match because
        // the count above is greater than zero.
        const QString externalId = primeiro->externalId;
        m_pedidosBalcao.erase(primeiro);
        emit pedidoRemovido(externalId);
    }
    // finalizados still counts the order just erased, hence the min. From 3 finished and 6 open,
    // one finishes (4 and 5), the oldest finished leaves, and 8 - min(4, 3) = 5 is below 6, so a
    // new order comes. When an order merely goes into preparation, 9 - 3 = 6 and none is added.
    if (m_pedidosBalcao.size() - std::min(finalizados, kBalcaoFinalizados) < kBalcaoAbertos) {
        m_pedidosBalcao.append(_pedidoBalcao(StatusPedidoEnum::aguardando));
        alterados.append(m_pedidosBalcao.last());
    }
    if (!alterados.isEmpty())
        emit pedidosAlterados(alterados);
}

const QStringList &PedidoHubLojaTeste::produtos() {
    static const QStringList nomes{QStringLiteral("Coca-Cola"),
                                   QStringLiteral("Guaraná"),
                                   QStringLiteral("Fanta"),
                                   QStringLiteral("Sprite"),
                                   QStringLiteral("Água"),
                                   QStringLiteral("Suco de laranja"),
                                   QStringLiteral("Suco de uva"),
                                   QStringLiteral("Suco de maracujá"),
                                   QStringLiteral("Suco de abacaxi"),
                                   QStringLiteral("Suco de morango"),
                                   QStringLiteral("Hambuguer"),
                                   QStringLiteral("X-Burguer"),
                                   QStringLiteral("X-Salada"),
                                   QStringLiteral("X-Bacon"),
                                   QStringLiteral("X-Tudo"),
                                   QStringLiteral("Pizza de calabresa"),
                                   QStringLiteral("Pizza de frango"),
                                   QStringLiteral("Pizza de mussarela"),
                                   QStringLiteral("Pizza de portuguesa"),
                                   QStringLiteral("Pizza de bacon"),
                                   QStringLiteral("Pizza de chocolate")};
    return nomes;
}

QString PedidoHubLojaTeste::observacaoPedido() {
    return QStringLiteral("Cliente com alergia a amendoim");
}

QString PedidoHubLojaTeste::observacaoItem() {
    return QStringLiteral("Sem lactose");
}

QList<TipoPedidoEnum> PedidoHubLojaTeste::tipos() {
    return {std::begin(kTipos), std::end(kTipos)};
}

// Gives 1 to n, both included, so n must be at least 1. Callers that need an index subtract one or
// take the remainder by the size: of 21 products, a draw of 21 becomes index 0.
int PedidoHubLojaTeste::sortear(int n) {
    std::random_device gerador;
    return std::uniform_int_distribution<int>(1, n)(gerador);
}

QCoro::Task<QList<PedidoEntity>> PedidoHubLojaTeste::getAll(VinculacaoEntity, QString,
                                                            std::optional<QVariantMap>) {
    // The orders of every kind and the notes show what the board's colours and attention words do;
    // with both off the store is as it always was: tables only, no notes.
    const OpcoesQuadro *opcoes = OpcoesQuadro::instance();
    const bool variado = opcoes->coresTipo();
    const bool anotado = !opcoes->palavrasAtencao().isEmpty();
    if (m_balcao) {
        // Filled while empty; later reads return the orders as the ticks have moved them. The
        // finished ones go in first, then those in preparation, then the waiting, which gives the
        // oldest-first order that _moverBalcao works on.
        if (m_pedidosBalcao.isEmpty()) {
            for (int i = 0; i < kBalcaoFinalizados; ++i)
                m_pedidosBalcao.append(_pedidoBalcao(StatusPedidoEnum::finalizado));
            for (int i = 0; i < kBalcaoAbertos; ++i)
                m_pedidosBalcao.append(_pedidoBalcao(i < 2 ? StatusPedidoEnum::emAndamento
                                                           : StatusPedidoEnum::aguardando));
        }
        // A copy: co_return of a member moves it out with this compiler.
        const QList<PedidoEntity> copia = m_pedidosBalcao;
        co_return copia;
    }
    // The same orders at every read, with what was written to them.
    if (m_expo) {
        // Made once and kept, since new orders at every read would drop the statuses the board has
        // written.
        if (m_pedidos.isEmpty())
            m_pedidos = _pedidosExpo();
        const QList<PedidoEntity> copia = m_pedidos;
        co_return copia;
    }
    // The plain board gets a new set at every read, with new ids. A write for an order of an
    // earlier read then matches nothing in m_pedidos.
    QList<PedidoEntity> pedidos;
    pedidos.reserve(kPedidos);
    // The position decides an order's stage and age: 0 to 2 are waiting, 3 and 4 in preparation,
    // and order 4 was placed four minutes ago.
    for (int i = 0; i < kPedidos; ++i) {
        PedidoEntity pedido{.identificador = QString::number(sortear()),
                            .numeroAtendimento = sortear(),
                            .externalId = UuidUtils::v1(),
                            .tipoPedido = variado ? kTipos[i] : TipoPedidoEnum::mesa,
                            .atendente = QStringLiteral("Garçom"),
                            .observacao = anotado && i == kPedidoComObservacao
                                              ? std::optional(observacaoPedido())
                                              : std::nullopt,
                            .itens = {},
                            .codigoPedido = QString::number(i)};
        const int quantidadeItens = sortear(9);
        for (int j = 0; j < quantidadeItens; ++j) {
            pedido.itens.append(ItemPedidoEntity{
                .descricao = produtos().at(sortear(int(produtos().size())) % produtos().size()),
                .dataHoraPedido = Clock::instance()->now().addSecs(-60 * i),
                .quantidade = 1.0,
                .externalId = UuidUtils::v1(),
                .status = i >= kPrimeiroEmAndamento ? StatusPedidoEnum::emAndamento
                                                    : StatusPedidoEnum::aguardando,
                .deletado = false,
                .codigoPedido = QString::number(i),
                .tipoItem = TipoItemEnum::normal,
                .numeroCasasDecimais = 0});
        }
        // The first item exists because sortear gives at least 1.
        if (anotado && i == kPedidoComItemObservado)
            pedido.itens.first().observacao = observacaoItem();
        pedidos.append(std::move(pedido));
    }
    // Copied before the co_return, so that edits and writes have the same orders the board
    // received.
    m_pedidos = pedidos;
    co_return pedidos;
}

QCoro::Task<> PedidoHubLojaTeste::monitorarPedidos(VinculacaoEntity) {
    // There is no connection to set up, so the status goes straight to connected.
    reportarStatusConexao(StatusConexaoEnum::conectado);
    // The check on the ticker keeps a second call from starting another one, which would move the
    // orders twice as fast.
    if (m_balcao && !m_movimento) {
        m_movimento = Clock::instance()->every(kPassoBalcao);
        connect(m_movimento.get(), &ClockTicker::tick, this, &PedidoHubLojaTeste::_moverBalcao);
    }
    // The edits run in the expo demonstration as well, and only when the board is set to mark
    // changes for some minutes.
    if (!m_balcao && !m_alteracoes && OpcoesQuadro::instance()->minutosAlteracao() > 0) {
        m_alteracoes = Clock::instance()->every(kIntervaloAlteracao);
        connect(m_alteracoes.get(), &ClockTicker::tick, this, &PedidoHubLojaTeste::alterarUmPedido);
    }
    co_return;
}

// Makes one edit on a kept order and sends the whole order. The counter m_proximaAlteracao picks
// both the order and the kind of edit: with five open orders, edit 0 adds an item to the first,
// edit 1 removes one from the second, edit 2 raises a quantity on the third, and edit 5 raises one
// on the first.
void PedidoHubLojaTeste::alterarUmPedido() {
    QList<qsizetype> abertos;
    for (qsizetype i = 0; i < m_pedidos.size(); ++i) {
        if (std::any_of(m_pedidos[i].itens.cbegin(), m_pedidos[i].itens.cend(), aberto))
            abertos.append(i);
    }
    // Nothing to edit before the first read or once everything is finished; it also keeps the
    // remainder below from dividing by zero.
    if (abertos.isEmpty())
        return;
    // The open orders in turn, so that the first edits land on the cards in view.
    PedidoEntity &pedido = m_pedidos[abertos.at(m_proximaAlteracao % abertos.size())];
    // Pointers into the order's own list, so that the edit changes the kept item. They hold until
    // something is appended to that list.
    QList<ItemPedidoEntity *> itens;
    for (ItemPedidoEntity &item : pedido.itens) {
        if (aberto(item))
            itens.append(&item);
    }
    // The order was chosen for having an open item, so the list is not empty; the draw of 1 to n
    // less one is a valid index.
    ItemPedidoEntity &escolhido = *itens.at(sortear(int(itens.size())) - 1);
    const int alteracao = m_proximaAlteracao++ % 3;
    // The last open item is not removed: with one left, this turn falls through to the last branch
    // and adds an item instead.
    if (alteracao == 1 && itens.size() > 1) {
        // Flagged, not taken out of the list, so the item is still part of the order that is sent.
        escolhido.deletado = true;
    } else if (alteracao == 2) {
        escolhido.quantidade += 1;
    } else {
        // A copy keeps the status and the station of the chosen item, so in the expo demonstration
        // the new item belongs to a station that exists. It is complete before the append, which
        // may move the list's items and leave escolhido dangling.
        ItemPedidoEntity novo = escolhido;
        novo.descricao = produtos().at(sortear(int(produtos().size())) % produtos().size());
        novo.externalId = UuidUtils::v1();
        novo.quantidade = 1.0;
        novo.dataHoraPedido = Clock::instance()->now();
        pedido.itens.append(novo);
    }
    emit pedidosAlterados({pedido});
}

// No server holds this pairing, so there is no end of it to listen for.
QCoro::Task<> PedidoHubLojaTeste::monitorarVinculo(VinculacaoEntity) {
    co_return;
}

// The status is kept on the orders the store edits, so that an edit does not undo it.
QCoro::Task<> PedidoHubLojaTeste::alterarStatusProducao(QString codigoPedido,
                                                        std::optional<QDateTime>,
                                                        QString idPedidoExterno,
                                                        QString idPontoImpressao,
                                                        StatusPedidoEnum status) {
    // In the expo demonstration a write naming one of its stations is that station's.
    const QList<std::pair<QString, QString>> estacoes =
        m_expo ? estacoesExpo() : decltype(estacoes){};
    // False outside the expo demonstration, where the list is empty, and for an id that is none of
    // the three; the write then covers all items of the order. With "20" it covers the items of
    // Bar alone.
    const bool daEstacao = std::any_of(estacoes.cbegin(), estacoes.cend(),
                                       [&](const auto &e) { return e.first == idPontoImpressao; });
    // Set before the wait below, so an edit that is sent during it already shows the new status.
    for (PedidoEntity &pedido : m_pedidos) {
        if (pedido.codigoPedido == codigoPedido && pedido.externalId == idPedidoExterno) {
            for (ItemPedidoEntity &item : pedido.itens) {
                if (!daEstacao || item.idPontoImpressao == idPontoImpressao)
                    item.status = status;
            }
        }
    }
    co_await Clock::instance()->sleep(kDemoraGravacao);
}

// Waits like the order-level write, so the item's progress shows in a demonstration too.
QCoro::Task<> PedidoHubLojaTeste::alterarStatusItens(std::optional<QDateTime>,
                                                     QList<ItemPedidoEntity> itens,
                                                     StatusPedidoEnum status) {
    // Items are matched by externalId across all kept orders, so the list may mix items of several
    // orders. An id that matches nothing is passed over without an error.
    for (PedidoEntity &pedido : m_pedidos) {
        for (ItemPedidoEntity &item : pedido.itens) {
            if (std::any_of(itens.cbegin(), itens.cend(), [&](const ItemPedidoEntity &escrito) {
                    return escrito.externalId == item.externalId;
                }))
                item.status = status;
        }
    }
    // No member is used after the wait.
    co_await Clock::instance()->sleep(kDemoraGravacao);
}

// There is no server to reach, so the test passes for any pairing.
QCoro::Task<bool> PedidoHubLojaTeste::testarConexao(VinculacaoEntity) {
    co_return true;
}

// Dropping the tickers stops the pickup moves and the edits. The orders stay as they are.
QCoro::Task<> PedidoHubLojaTeste::dispose() {
    m_movimento.reset();
    m_alteracoes.reset();
    co_return;
}
