/*
 * Turns the board's orders into a list of numbers being made and a list of numbers ready, and
 * takes the ready ones off when their time is over. Changes in the list or in an order go through
 * _agendar, which queues a single _ler; that one reduces the orders to plain records for observar.
 * observar compares them with m_prontos and m_retirados, and a key is in at most one of the two:
 * _expirar moves it from the first to the second. A ticker drives _expirar and exists only while
 * something is ready. acompanhar has to come first for _ler to have a source, but observar can be
 * fed directly.
 */
#include "painel_retirada.h"

#include "app/framework/injector.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/aviso_sonoro_controller.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"

#include <algorithm>
#include <chrono>

// Negative minutes become 0, and a number then leaves at the first tick. The clock is not owned
// and must outlive the panel.
PainelRetirada::PainelRetirada(std::shared_ptr<AvisoSonoroController> avisoSonoro,
                               int minutosRetirada, Clock *clock, QObject *parent)
    : QObject(parent), m_avisoSonoro(std::move(avisoSonoro)),
      m_minutos(std::max(0, minutosRetirada)), m_clock(clock ? clock : Clock::instance()) {}

// Defined here because the header only declares ClockTicker, and unique_ptr needs the full type to
// delete it.
PainelRetirada::~PainelRetirada() = default;

std::shared_ptr<PainelRetirada> PainelRetirada::create(Injector &injector) {
    return std::make_shared<PainelRetirada>(injector.get<AvisoSonoroController>(),
                                            OpcoesQuadro::instance()->minutosRetirada());
}

bool PainelRetirada::entra(TipoPedidoEnum tipo) {
    return tipo == TipoPedidoEnum::atendimentoAvulso || tipo == TipoPedidoEnum::deliveryRetirada ||
           tipo == TipoPedidoEnum::autoatendimentoRetirada ||
           tipo == TipoPedidoEnum::autoatendimentoConsumirLocal;
}

// An identification of blanks counts as none. With no service number either, the result is empty
// and observar leaves the order out.
QString PainelRetirada::numero(const PedidoStore *pedido) {
    const QString identificador = pedido->identificador().trimmed();
    if (!identificador.isEmpty())
        return identificador;
    const std::optional<int> atendimento = pedido->numeroAtendimento();
    return atendimento ? QString::number(*atendimento) : QString();
}

// Two ready orders with the same number show once, at the place of the newer one, and the number
// stays until both are gone.
QStringList PainelRetirada::prontos() const {
    QStringList numeros;
    for (const Pronto &pronto : m_prontos) {
        if (!numeros.contains(pronto.numero))
            numeros.append(pronto.numero);
    }
    return numeros;
}

void PainelRetirada::acompanhar(PedidoController *controller) {
    // A repeated call with the same controller must not connect again, or each change would be
    // handled twice.
    if (!controller || m_controller == controller)
        return;
    m_controller = controller;
    ObjectListModel *pedidos = controller->pedidos();
    connect(pedidos, &QAbstractItemModel::rowsInserted, this, &PainelRetirada::_agendar);
    connect(pedidos, &QAbstractItemModel::rowsRemoved, this, &PainelRetirada::_agendar);
    connect(pedidos, &QAbstractItemModel::dataChanged, this, &PainelRetirada::_agendar);
    connect(pedidos, &QAbstractItemModel::modelReset, this, &PainelRetirada::_agendar);
    // What a load brings was there before the screen looked: shown, not announced.
    connect(controller, &PedidoController::loadingChanged, this, [this] {
        // This silent reading puts the loaded finished orders in m_prontos, so a reading still
        // queued finds them known and does not announce them.
        if (m_controller && !m_controller->loading())
            _ler(false);
    });
    _ler(false);
}

// Changes come in bursts (a reload, a store updated field by field inside an update group):
// read once they have settled.
void PainelRetirada::_agendar() {
    // Ten changes before control returns to the event loop give one reading.
    if (m_agendado)
        return;
    m_agendado = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before reading, so that a change raised during _ler queues another one.
            m_agendado = false;
            _ler(true);
        },
        Qt::QueuedConnection);
}

// _ler calls this for every order at each reading; the set keeps it to one group of connections
// per object.
void PainelRetirada::_ligar(PedidoStore *pedido) {
    if (m_ligados.contains(pedido))
        return;
    m_ligados.insert(pedido);
    connect(pedido, &PedidoStore::statusChanged, this, &PainelRetirada::_agendar);
    connect(pedido, &PedidoStore::identificadorChanged, this, &PainelRetirada::_agendar);
    connect(pedido, &PedidoStore::tipoPedidoChanged, this, &PainelRetirada::_agendar);
    // The pointer is used only as a key here. Left in the set, it would keep a later order created
    // at the same address from being connected.
    connect(pedido, &QObject::destroyed, this, [this, pedido] { m_ligados.remove(pedido); });
}

void PainelRetirada::_ler(bool avisar) {
    if (!m_controller)
        return;
    QList<Pedido> pedidos;
    for (PedidoStore *pedido : m_controller->pedidos()->as<PedidoStore>()) {
        _ligar(pedido);
        pedidos.append({pedido->externalId() + u':' + pedido->codigoPedidoItem(), numero(pedido),
                        pedido->tipoPedido(), pedido->status() == StatusPedidoEnum::finalizado});
    }
    // During a load the lists are still updated and only the announcement is withheld. It is not
    // made up for later, as the numbers are known by then.
    observar(pedidos, avisar && !m_controller->loading());
}

// Works on differences from the last reading. With 5 minutes, an order first seen finished at
// 12:00 is ready until 12:05; after that its key in m_retirados keeps it out for as long as it is
// sent finished.
void PainelRetirada::observar(const QList<Pedido> &pedidos, bool avisar) {
    const QDateTime agora = m_clock->now();
    // Taken before the loop, which edits m_prontos in place, to tell at the end whether the
    // visible numbers changed.
    const QStringList prontosAntes = prontos();
    QStringList preparando;
    QSet<QString> vistos;
    QStringList chamados;
    for (const Pedido &pedido : pedidos) {
        // An order skipped here is not marked as seen, so its key leaves m_retirados below, while
        // an entry in m_prontos runs until its time is over.
        if (!entra(pedido.tipo) || pedido.numero.isEmpty())
            continue;
        vistos.insert(pedido.chave);
        const auto pronto = std::find_if(m_prontos.begin(), m_prontos.end(),
                                         [&](const Pronto &p) { return p.chave == pedido.chave; });
        if (!pedido.finalizado) {
            // Back from finished (or never finished): made again, so shown as being made.
            if (pronto != m_prontos.end())
                m_prontos.erase(pronto);
            // Forgotten so that finishing again calls the number again, with a full new period.
            m_retirados.remove(pedido.chave);
            if (!preparando.contains(pedido.numero))
                preparando.append(pedido.numero);
        } else if (pronto != m_prontos.end()) {
            // The number may have been edited, but the end time stays: repeated readings do not
            // prolong the stay.
            pronto->numero = pedido.numero;
        } else if (!m_retirados.contains(pedido.chave)) {
            // At the front, since the list runs from newest to oldest. The product is computed in
            // 64 bits so that a large setting cannot overflow int.
            m_prontos.prepend({pedido.chave, pedido.numero, agora.addSecs(qint64(m_minutos) * 60)});
            chamados.append(pedido.numero);
        }
    }
    // Once the source has let go of an order whose time is over, nothing more is remembered.
    for (auto it = m_retirados.begin(); it != m_retirados.end();) {
        if (vistos.contains(*it))
            ++it;
        else
            it = m_retirados.erase(it);
    }
    _setPreparando(preparando);
    if (prontos() != prontosAntes)
        emit prontosChanged();
    if (!m_prontos.isEmpty() && !m_relogio) {
        m_relogio = m_clock->every(std::chrono::seconds(1));
        connect(m_relogio.get(), &ClockTicker::tick, this, &PainelRetirada::_expirar);
    }
    // Announced last, when both lists are up to date for whoever handles chamado.
    if (!avisar || chamados.isEmpty())
        return;
    for (const QString &numero : chamados)
        emit chamado(numero);
    // One chime per reading, however many numbers entered. Without a sound controller the numbers
    // are still announced by signal.
    if (m_avisoSonoro)
        fireAndForget(m_avisoSonoro->play(), QStringLiteral("Aviso de pedido pronto"));
}

void PainelRetirada::_expirar() {
    const QDateTime agora = m_clock->now();
    const QStringList antes = prontos();
    for (auto it = m_prontos.begin(); it != m_prontos.end();) {
        // An entry goes at the very moment its time is reached, not after it.
        if (it->ate > agora) {
            ++it;
            continue;
        }
        // Still sent by the source while finished: it must not come back.
        m_retirados.insert(it->chave);
        it = m_prontos.erase(it);
    }
    // Deleted later: this runs inside the ticker's own signal.
    if (m_prontos.isEmpty() && m_relogio)
        m_relogio.release()->deleteLater();
    // An expired entry changes nothing on screen if another ready order shows the same number.
    if (prontos() != antes)
        emit prontosChanged();
}

void PainelRetirada::_setPreparando(const QStringList &preparando) {
    // Order counts in this comparison, so the same numbers in another sequence are a change too.
    if (preparando == m_preparando)
        return;
    m_preparando = preparando;
    emit preparandoChanged();
}
