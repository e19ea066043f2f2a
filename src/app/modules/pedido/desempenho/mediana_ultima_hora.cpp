/*
 * Keeps the one-hour median text current: the constructor connects the triggers and starts the
 * first read, and atualizar() reads, summarises and writes m_texto. Reads may overlap, and the
 * number in m_leitura lets just the newest one write.
 */
#include "mediana_ultima_hora.h"

#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "desempenho_pedidos.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

using namespace std::chrono_literals;

MedianaUltimaHora::MedianaUltimaHora(std::shared_ptr<RecordacaoPedidos> recordacao, QObject *parent)
    : QObject(parent), m_recordacao(std::move(recordacao)) {
    if (OpcoesQuadro::instance()->desempenho() && m_recordacao) {
        // Shown until the first read ends, and kept if that read fails.
        m_texto = QStringLiteral("Mediana 1 h: —");
        connect(m_recordacao.get(), &RecordacaoPedidos::registrosAlterados, this,
                [this] { fireAndForget(atualizar(), QStringLiteral("Desempenho")); });
        m_minuto = Clock::instance()->every(1min);
        connect(m_minuto.get(), &ClockTicker::tick, this,
                [this] { fireAndForget(atualizar(), QStringLiteral("Desempenho")); });
        fireAndForget(atualizar(), QStringLiteral("Desempenho"));
    }
    reserveBindings(this);
}

MedianaUltimaHora::~MedianaUltimaHora() = default;

QCoro::Task<> MedianaUltimaHora::atualizar() {
    // Tested again because the option can be turned off after the signals were connected; the last
    // text then stays.
    if (!OpcoesQuadro::instance()->desempenho() || !m_recordacao)
        co_return;
    const LifeGuard vivo(this);
    const std::shared_ptr<RecordacaoPedidos> recordacao = m_recordacao;
    const quint64 leitura = ++m_leitura;
    // The same instant bounds the read and the summary, so a slow read does not shift the hour.
    const QDateTime agora = Clock::instance()->now();
    QList<TempoPedido> tempos;
    try {
        tempos = co_await recordacao->tempos(agora.addSecs(-3600));
    } catch (...) {
        printError(QStringLiteral("Desempenho"), std::current_exception());
        co_return;
    }
    // The guard comes first: m_leitura must not be read once the object is gone.
    if (!vivo || leitura != m_leitura)
        co_return;
    const DesempenhoPedidos::Resumo resumo = DesempenhoPedidos::resumir(tempos, agora);
    m_texto = QStringLiteral("Mediana 1 h: %1")
                  .arg(DesempenhoPedidos::textoMinutos(resumo.ultimaHora.mediana));
}
