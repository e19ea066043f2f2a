/*
 * Fills the data behind the speed charts and the day's totals. A timer tick or a change in the
 * recorded orders starts load(), which reads today's times, has DesempenhoPedidos summarise them
 * and passes the summary to _mostrar() for the per-hour lists and both axes. Loads may overlap, so
 * each takes a number from m_leitura and just the newest one writes its result. dadosChanged is
 * emitted once the members agree with each other.
 */
#include "desempenho_controller.h"

#include "app/framework/injector.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <cmath>

using namespace std::chrono_literals;

namespace {
const QString contexto = QStringLiteral("Desempenho");

QVariant valor(const std::optional<double> &minutos) {
    // A null pointer inside the QVariant reaches QML as null; an empty QVariant would arrive as
    // undefined.
    return minutos ? QVariant(*minutos) : QVariant::fromValue(nullptr);
}

// An axis from 0 in steps of 1, 2 or 5 times a power of ten (at least 1, for whole labels), about
// five of them, a little above `maximo` and at least `minimo`.
Escala escala(double maximo, int minimo) {
    // The 10 % headroom keeps the largest value off the top edge. With maximo 23 and minimo 5,
    // topo is 25.3, the steps 1, 2 and 5 reach at most 25, so passo becomes 10 and the result is a
    // top of 30 with 4 marks.
    const double topo = std::max(maximo * 1.1, double(minimo));
    int passo = 1;
    for (int potencia = 1; passo * 5 < topo; potencia *= 10) {
        for (const int m : {1, 2, 5}) {
            passo = m * potencia;
            if (passo * 5 >= topo)
                break;
        }
    }
    const int marcas = int(std::ceil(topo / passo));
    return {marcas * passo, marcas + 1};
}
} // namespace

DesempenhoController::DesempenhoController(std::shared_ptr<RecordacaoPedidos> recordacao,
                                           QObject *parent)
    : QObject(parent), m_recordacao(std::move(recordacao)) {
    if (m_recordacao)
        connect(m_recordacao.get(), &RecordacaoPedidos::registrosAlterados, this,
                [this] { fireAndForget(load(), contexto); });
    // The current hour comes onto the chart, and midnight starts a new day.
    m_minuto = Clock::instance()->every(1min);
    connect(m_minuto.get(), &ClockTicker::tick, this, [this] { fireAndForget(load(), contexto); });
}

DesempenhoController::~DesempenhoController() = default;

std::shared_ptr<DesempenhoController> DesempenhoController::create(Injector &injector) {
    return std::make_shared<DesempenhoController>(injector.get<RecordacaoPedidos>());
}

QString DesempenhoController::medianaHoje() const {
    return DesempenhoPedidos::textoMinutos(m_resumo.hoje.mediana);
}

QString DesempenhoController::p90Hoje() const {
    return DesempenhoPedidos::textoMinutos(m_resumo.hoje.p90);
}

QCoro::Task<> DesempenhoController::load() {
    const LifeGuard vivo(this);
    // This copy keeps the source alive while the read is suspended, even if the controller goes
    // away meanwhile.
    const std::shared_ptr<RecordacaoPedidos> recordacao = m_recordacao;
    const quint64 leitura = ++m_leitura;
    m_loading = true;
    emit dadosChanged();
    // Taken once, before the wait, so the day read, the summary and the last hour shown agree even
    // when the read crosses an hour or midnight.
    const QDateTime agora = Clock::instance()->now();
    QList<TempoPedido> tempos;
    QString erro;
    try {
        if (recordacao)
            tempos = co_await recordacao->tempos(DesempenhoPedidos::inicioDoDia(agora));
    } catch (...) {
        printError(contexto, std::current_exception());
        erro = errorText(std::current_exception());
    }
    // The guard has to be tested first, since m_leitura is a member of an object that may be gone.
    // A superseded load leaves m_loading set for the newer one to clear.
    if (!vivo || leitura != m_leitura)
        co_return;
    m_loading = false;
    m_error = erro;
    // After a failure tempos is still empty, so the old figures are cleared along with setting the
    // error.
    _mostrar(DesempenhoPedidos::resumir(tempos, agora), agora.time().hour());
    emit dadosChanged();
}

void DesempenhoController::_mostrar(const DesempenhoPedidos::Resumo &resumo, int horaAtual) {
    m_resumo = resumo;
    m_horas.clear();
    m_pedidosPorHora.clear();
    m_medianaPorHora.clear();
    m_p90PorHora.clear();
    if (resumo.hoje.pedidos == 0) {
        m_escalaPedidos = escala(0, 5);
        m_escalaMinutos = escala(0, 10);
        return;
    }
    // Falls back to the current hour when no earlier one has orders. With finishes at 11 h and 13
    // h and the time at 14 h, the chart shows 11 to 14, and 12 h has a count of 0 and null
    // figures.
    int primeira = horaAtual;
    for (int hora = 0; hora < horaAtual; ++hora) {
        if (resumo.porHora[hora].pedidos > 0) {
            primeira = hora;
            break;
        }
    }
    int maximoPedidos = 0;
    double maximoMinutos = 0;
    for (int hora = primeira; hora <= horaAtual; ++hora) {
        const DesempenhoPedidos::Estatistica &e = resumo.porHora[hora];
        m_horas << QStringLiteral("%1h").arg(hora);
        m_pedidosPorHora << e.pedidos;
        m_medianaPorHora << valor(e.mediana);
        m_p90PorHora << valor(e.p90);
        maximoPedidos = std::max(maximoPedidos, e.pedidos);
        // The 90th percentile is enough for the axis: the median of the same hour is never above
        // it.
        maximoMinutos = std::max(maximoMinutos, e.p90.value_or(0));
    }
    m_escalaPedidos = escala(maximoPedidos, 5);
    m_escalaMinutos = escala(maximoMinutos, 10);
}
