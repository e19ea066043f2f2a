/*
 * Groups an order's items by station, feeds one card with the result, and keeps the list of cards
 * that stay on screen until they are bumped. ExpedicaoPedido listens to one order and its items,
 * and rebuilds its station list on each change through the functions in the Expedicao namespace.
 * PainelExpedicao rebuilds its own list in _sincronizar, which runs on every change of the
 * controller's list and after each bump. That step reconciles the source with the bumped keys, the
 * kept complete orders and the shares that keep listed orders alive. expedir decides between
 * leaving at once and asking first, and both paths end in _retirar.
 */
#include "expedicao.h"

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/item/item_pedido_store.h"
#include "app/modules/pedido/pedido_entity.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"
#include "app/shared/widgets/dialog_service.h"
#include "utils/core/error_handler.h"
#include "utils/extensions/double_extension.h"

#include <QCoroTask>
#include <QTimer>
#include <chrono>

namespace {
constexpr std::chrono::seconds kSoltarDepois{2};
} // namespace

namespace Expedicao {

// Stations are matched by id alone, and the heading comes from the first item seen with that id.
// Items at stations A, B, A give A with positions 0 and 2, and B with position 1. Readiness waits
// for a second pass because it needs all the items of a station.
QList<Estacao> agrupar(const QList<ItemPedidoEntity> &itens) {
    QList<Estacao> estacoes;
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const ItemPedidoEntity &item = itens[i];
        auto estacao = std::find_if(estacoes.begin(), estacoes.end(), [&](const Estacao &e) {
            return e.id == item.idPontoImpressao;
        });
        if (estacao == estacoes.end()) {
            estacoes.append({item.idPontoImpressao,
                             nomeEstacao(item.idPontoImpressao, item.nomePontoImpressao),
                             {},
                             false});
            // Appending can move the list's storage and the iterator found above was the old end,
            // so it is taken again before use.
            estacao = estacoes.end() - 1;
        }
        estacao->itens.append(i);
    }
    for (Estacao &estacao : estacoes) {
        QList<ItemPedidoEntity> proprios;
        for (const qsizetype i : std::as_const(estacao.itens))
            proprios.append(itens[i]);
        estacao.pronto = completo(proprios);
    }
    return estacoes;
}

// Builds a temporary order that carries nothing but these items and asks for its status, so a
// station and a whole order are judged by the same rule.
bool completo(const QList<ItemPedidoEntity> &itens) {
    return PedidoEntity{.itens = itens}.status() == StatusPedidoEnum::finalizado;
}

// A name of blanks only counts as missing, while a real name is returned untrimmed. A blank name
// with id 7 gives "Estação 7"; a name without an id is still shown.
QString nomeEstacao(const QString &id, const QString &nome) {
    if (!nome.trimmed().isEmpty())
        return nome;
    if (id.isEmpty())
        return QStringLiteral("Sem estação");
    return QStringLiteral("Estação %1").arg(id);
}

} // namespace Expedicao

ExpedicaoPedido::ExpedicaoPedido(QObject *parent) : QObject(parent) {}

QString ExpedicaoPedido::linhaItem(double quantidade, int numeroCasasDecimais,
                                   const QString &descricao) {
    return DoubleExtension::numberFormat(quantidade, numeroCasasDecimais) + QStringLiteral("x ") +
           descricao;
}

PedidoStore *ExpedicaoPedido::pedido() const {
    return m_pedido;
}

// The stations are read before pedidoChanged goes out, so a listener to that signal already finds
// the new order's data. A null order is accepted and empties the view.
void ExpedicaoPedido::setPedido(PedidoStore *pedido) {
    if (pedido == m_pedido)
        return;
    m_pedido = pedido;
    _religar();
    emit pedidoChanged();
}

// The list of items and each item's status and cancellation.
void ExpedicaoPedido::_religar() {
    // Old connections go first because this method runs again on every itensChanged: otherwise
    // each run would add a second set, and items taken out of the order would still trigger
    // readings.
    for (const QMetaObject::Connection &ligacao : std::as_const(m_ligacoes))
        disconnect(ligacao);
    m_ligacoes.clear();
    if (m_pedido) {
        // Comes back here rather than to _ler, since new items need connections of their own.
        m_ligacoes << connect(m_pedido, &PedidoStore::itensChanged, this,
                              &ExpedicaoPedido::_religar);
        for (ItemPedidoStore *item : m_pedido->itens()) {
            m_ligacoes << connect(item, &ItemPedidoStore::statusChanged, this,
                                  &ExpedicaoPedido::_ler);
            m_ligacoes << connect(item, &ItemPedidoStore::deletadoChanged, this,
                                  &ExpedicaoPedido::_ler);
        }
    }
    _ler();
}

void ExpedicaoPedido::_ler() {
    QList<ItemPedidoEntity> itens;
    // The entities are built in the order of this list, so a position returned by agrupar is valid
    // in both.
    const QList<ItemPedidoStore *> stores =
        m_pedido ? m_pedido->itens() : QList<ItemPedidoStore *>{};
    for (const ItemPedidoStore *item : stores)
        itens.append(item->toEntity());
    QVariantList estacoes;
    for (const Expedicao::Estacao &estacao : Expedicao::agrupar(itens)) {
        QVariantList proprios;
        for (const qsizetype i : estacao.itens)
            proprios.append(QVariant::fromValue(static_cast<QObject *>(stores[i])));
        estacoes.append(QVariantMap{{QStringLiteral("id"), estacao.id},
                                    {QStringLiteral("nome"), estacao.nome},
                                    {QStringLiteral("pronto"), estacao.pronto},
                                    {QStringLiteral("itens"), proprios}});
    }
    // Without an order the answer is false, whatever the status rule says of an empty list.
    const bool completo = m_pedido && Expedicao::completo(itens);
    // Compared by content, so an item that moves between two unfinished statuses notifies nobody.
    // When estacoesChanged is emitted, m_completo still has its previous value.
    if (estacoes != m_estacoes) {
        m_estacoes = estacoes;
        emit estacoesChanged();
    }
    if (completo != m_completo) {
        m_completo = completo;
        emit completoChanged();
    }
}

PainelExpedicao::PainelExpedicao(QObject *parent)
    : QObject(parent), m_pedidos(new ObjectListModel(this)) {}

PainelExpedicao::~PainelExpedicao() = default;

// Identifies an order by value, so it is recognised when the source sends it again as another
// object. The null character keeps the two parts apart: "1" with "23" and "12" with "3" give
// different keys.
QString PainelExpedicao::chave(const PedidoStore *pedido) {
    return pedido->externalId() + QChar(u'\0') + pedido->codigoPedidoItem();
}

PedidoController *PainelExpedicao::controller() const {
    return m_controller;
}

// The slots are overwritten on each change of controller, so the old connections must be cut
// before that. With a null controller the source counts as empty: unfinished cards leave and
// complete ones stay.
void PainelExpedicao::setController(PedidoController *controller) {
    if (controller == m_controller)
        return;
    for (const QMetaObject::Connection &ligacao : m_ligacoes)
        disconnect(ligacao);
    m_controller = controller;
    if (controller) {
        ObjectListModel *origem = controller->pedidos();
        const auto sincronizar = [this] { _sincronizar(); };
        m_ligacoes[0] = connect(origem, &QAbstractItemModel::rowsInserted, this, sincronizar);
        m_ligacoes[1] = connect(origem, &QAbstractItemModel::rowsRemoved, this, sincronizar);
        m_ligacoes[2] = connect(origem, &QAbstractItemModel::dataChanged, this, sincronizar);
        m_ligacoes[3] = connect(origem, &QAbstractItemModel::modelReset, this, sincronizar);
    }
    _sincronizar();
    emit controllerChanged();
}

// The cards in the board's order, the kept complete ones where they stood.
void PainelExpedicao::_sincronizar() {
    QList<PedidoStore *> origem =
        m_controller ? m_controller->pedidos()->as<PedidoStore>() : QList<PedidoStore *>{};
    QSet<QString> chaves;
    for (const PedidoStore *pedido : std::as_const(origem))
        chaves.insert(chave(pedido));
    // An order the source sends open again is the expeditor's again.
    for (const PedidoStore *pedido : std::as_const(origem)) {
        if (!pedido->finalizado())
            m_expedidos.remove(chave(pedido));
    }
    // Keys the source no longer sends are forgotten, which bounds the set. An order that comes
    // back after that is listed as new, even if finished.
    m_expedidos.removeIf([&chaves](const QString &c) { return !chaves.contains(c); });

    // Listed orders the source dropped: complete ones stay, the others go.
    for (QObject *objeto : m_pedidos->objects()) {
        auto *pedido = static_cast<PedidoStore *>(objeto);
        if (origem.contains(pedido) || chaves.contains(chave(pedido)) ||
            m_mantidos.contains(pedido))
            continue;
        // The order can still be read although the source dropped it, because m_compartilhados
        // holds a share of it.
        QList<ItemPedidoEntity> itens;
        for (const ItemPedidoStore *item : pedido->itens())
            itens.append(item->toEntity());
        if (Expedicao::completo(itens))
            m_mantidos.append(pedido);
    }
    // One the source sends again is the board's again.
    m_mantidos.removeIf([&chaves](PedidoStore *pedido) { return chaves.contains(chave(pedido)); });

    // The target list: the source's orders minus the bumped ones, with the kept ones then put in
    // between.
    QList<PedidoStore *> desejados;
    for (PedidoStore *pedido : std::as_const(origem)) {
        if (!m_expedidos.contains(chave(pedido)))
            desejados.append(pedido);
    }
    for (PedidoStore *mantido : std::as_const(m_mantidos)) {
        // Where it stood among the others, else at the end.
        const int antes = m_pedidos->indexOf(mantido);
        qsizetype lugar = desejados.size();
        for (qsizetype i = 0; i < desejados.size(); ++i) {
            if (m_pedidos->indexOf(desejados[i]) > antes) {
                lugar = i;
                break;
            }
        }
        desejados.insert(lugar, mantido);
    }

    // Rows by removal and insertion only, so that untouched cards keep their delegates.
    for (int row = m_pedidos->count() - 1; row >= 0; --row) {
        // Going from the last row up, a removal shifts only rows that were already checked.
        if (!desejados.contains(static_cast<PedidoStore *>(m_pedidos->get(row))))
            m_pedidos->removeAt(row);
    }
    // At step i the rows before i already match. To turn A, B, C into C, A, B, C is moved from 2
    // to 0, after which A and B are found in place and are not touched.
    for (qsizetype i = 0; i < desejados.size(); ++i) {
        const int atual = m_pedidos->indexOf(desejados[i]);
        if (atual == int(i))
            continue;
        if (atual >= 0)
            m_pedidos->removeAt(atual);
        m_pedidos->insert(int(i), desejados[i]);
    }
    // Listed ones from the board get their share now, while it still holds them.
    for (PedidoStore *pedido : std::as_const(desejados)) {
        if (!m_compartilhados.contains(pedido))
            m_compartilhados.insert(pedido, pedido->sharedFromThis());
    }
    // Let go once the views have dropped their cards: a card being torn down still reads its
    // order, and both go with the same deferred deletes.
    QList<QSharedPointer<PedidoStore>> soltos;
    for (auto par = m_compartilhados.begin(); par != m_compartilhados.end();) {
        if (desejados.contains(par.key())) {
            ++par;
        } else {
            soltos.append(par.value());
            par = m_compartilhados.erase(par);
        }
    }
    // The lambda does nothing but own the list: the shares are released when the timer has fired
    // and the lambda is destroyed.
    if (!soltos.isEmpty())
        QTimer::singleShot(kSoltarDepois, this, [soltos] {});
}

// The key is recorded before synchronising, or an order still in the source would be listed again.
// The order must read as finished by then, since _sincronizar forgets the key of an open one. Its
// share outlives this call, so the pointer stays usable for the caller.
void PainelExpedicao::_retirar(PedidoStore *pedido) {
    m_mantidos.removeAll(pedido);
    m_expedidos.insert(chave(pedido));
    // Off the list first: a complete order the source dropped must not be taken for one to keep.
    const int row = m_pedidos->indexOf(pedido);
    if (row >= 0)
        m_pedidos->removeAt(row);
    _sincronizar();
}

namespace {
QList<ItemPedidoEntity> itensDe(const PedidoStore *pedido) {
    QList<ItemPedidoEntity> itens;
    for (const ItemPedidoStore *item : pedido->itens())
        itens.append(item->toEntity());
    return itens;
}

// "Cozinha", "Cozinha e Bar", "Cozinha, Bar e Sobremesas".
QString emLista(const QStringList &nomes) {
    // No name gives an empty text and a single name gives itself, so last() below is reached only
    // with two or more.
    if (nomes.size() < 2)
        return nomes.join(QString());
    return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           nomes.last();
}
} // namespace

void PainelExpedicao::expedir(PedidoStore *pedido) {
    // Ignored are a null order, one whose stage is already changing, any bump while a question is
    // open, and an order no longer listed.
    if (!pedido || pedido->avancandoEtapa() || m_confirmando || m_pedidos->indexOf(pedido) < 0)
        return;
    const QList<ItemPedidoEntity> itens = itensDe(pedido);
    if (Expedicao::completo(itens)) {
        const QString titulo = pedido->titulo();
        _retirar(pedido);
        emit expedido(titulo);
        return;
    }
    // Only an unfinished order needs the controller, to write the status; complete ones have left
    // above without it.
    if (!m_controller)
        return;
    // Bumped while still being made, the order is finished at every station and leaves the cooks'
    // boards: a slip of the finger must not do that, so the expeditor confirms it first.
    QStringList abertas;
    for (const Expedicao::Estacao &estacao : Expedicao::agrupar(itens)) {
        if (!estacao.pronto)
            abertas << Expedicao::nomeEstacao(estacao.id, estacao.nome);
    }
    // Both texts go in one arg call, so a "%2" inside a title is not taken for a placeholder.
    const QString pergunta =
        QStringLiteral("%1 ainda não está pronto em %2. Expedir agora finaliza o pedido em todas "
                       "as estações.")
            .arg(pedido->titulo(), emLista(abertas));
    // Named first: this compiler destroys twice a coroutine argument converted from a temporary.
    QPointer<PainelExpedicao> self(this);
    QPointer<PedidoController> controller(m_controller);
    // This share keeps the order alive across the waits below, even if it leaves the list
    // meanwhile. It is null when none was taken, and the coroutine then ends at once.
    QSharedPointer<PedidoStore> alvo = m_compartilhados.value(pedido);
    // Captures nothing and takes all it needs as parameters: those are copied into the coroutine's
    // frame, while the lambda object itself is gone once expedir returns.
    auto expedicao = [](QPointer<PainelExpedicao> self, QPointer<PedidoController> controller,
                        QSharedPointer<PedidoStore> pedido, QString pergunta) -> QCoro::Task<> {
        if (!pedido)
            co_return;
        self->m_confirmando = true;
        const bool confirmado = co_await DialogService::instance()->showConfirmBottomSheet(
            pergunta, QStringLiteral("Expedir"));
        // The panel may have been destroyed while the question was open, so no member is touched
        // before this check.
        if (!self)
            co_return;
        // Cleared before the answer is looked at, so a refusal frees the next bump too. Other
        // orders can be bumped while this one is being written.
        self->m_confirmando = false;
        // The conditions checked before the question may have changed while it was open, so they
        // are checked again.
        if (!confirmado || !controller || pedido->avancandoEtapa() ||
            self->m_pedidos->indexOf(pedido.get()) < 0)
            co_return;
        const QString titulo = pedido->titulo();
        // Every station finished while the question was open: nothing is left to write.
        if (Expedicao::completo(itensDe(pedido.get()))) {
            self->_retirar(pedido.get());
            emit self->expedido(titulo);
            co_return;
        }
        // Kept aside rather than reported inside the catch, so that the check of self below covers
        // success and failure alike.
        std::exception_ptr falha;
        try {
            co_await controller->alterarStatusProducao(pedido.get(), StatusPedidoEnum::finalizado);
        } catch (...) {
            falha = std::current_exception();
        }
        if (!self)
            co_return;
        if (falha) {
            emit self->falhou(AlteradorStatusPedido::falhaDe(falha).mensagem);
            co_return;
        }
        self->_retirar(pedido.get());
        emit self->expedido(titulo);
    };
    // Nobody waits for the task: expedir returns at its first suspension, and the outcome arrives
    // as a signal.
    fireAndForget(expedicao(self, controller, alvo, pergunta), QStringLiteral("Expedição"));
}
