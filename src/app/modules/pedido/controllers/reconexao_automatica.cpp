#include "reconexao_automatica.h"

#include "app/shared/classes/opcoes_quadro.h"
#include "utils/core/binding_reserve.h"

#include <QRandomGenerator>
#include <algorithm>

const QList<std::chrono::seconds> &ReconexaoAutomatica::esperas() {
    using namespace std::chrono_literals;
    static const QList<std::chrono::seconds> lista{5s, 10s, 30s, 60s};
    return lista;
}

ReconexaoAutomatica::ReconexaoAutomatica(std::function<void()> tentar, QObject *parent)
    : QObject(parent), m_tentar(std::move(tentar)) {
    m_texto.setBinding([this] {
        const int segundos = m_segundosRestantes;
        return segundos > 0 ? QStringLiteral("Reconectando em %1 s").arg(segundos) : QString();
    });
    connect(OpcoesQuadro::instance(), &OpcoesQuadro::reconexaoAutomaticaChanged, this,
            &ReconexaoAutomatica::avaliar);
    reserveBindings(this);
}

void ReconexaoAutomatica::atualizar(StatusConexaoEnum::Value status, bool carregando) {
    m_status = status;
    m_carregando = carregando;
    // Only a load that ended connected counts: a listen that came up before a read that failed
    // does not start the schedule over.
    if (status == StatusConexaoEnum::conectado && !carregando)
        m_passo = 0;
    avaliar();
}

void ReconexaoAutomatica::parar() {
    m_parada = true;
    cancelar();
}

void ReconexaoAutomatica::avaliar() {
    const bool contar = !m_parada && OpcoesQuadro::instance()->reconexaoAutomatica() &&
                        m_status == StatusConexaoEnum::desconectado && !m_carregando;
    if (!contar)
        cancelar();
    else if (!m_espera)
        iniciar();
}

std::function<double()> &ReconexaoAutomatica::variacao() {
    static std::function<double()> fixada;
    return fixada;
}

void ReconexaoAutomatica::iniciar() {
    const auto base = esperas()[std::min<qsizetype>(m_passo, esperas().size() - 1)];
    // ±20 %: screens that lost the same server together do not all come back at one instant.
    const double fator =
        variacao() ? variacao()() : 0.8 + 0.4 * QRandomGenerator::global()->generateDouble();
    const std::chrono::milliseconds espera(
        qRound64(std::chrono::duration<double, std::milli>(base).count() * fator));
    Clock *clock = Clock::instance();
    m_prazo = clock->now().addMSecs(espera.count());
    m_espera = clock->after(espera);
    connect(m_espera.get(), &ClockTicker::tick, this, &ReconexaoAutomatica::disparar);
    m_segundos = connect(clock->secondTicker(), &ClockTicker::tick, this,
                         &ReconexaoAutomatica::contarSegundos);
    contarSegundos();
}

void ReconexaoAutomatica::cancelar() {
    // Also called from the ticker's own tick: it goes once that has returned.
    if (m_espera) {
        m_espera->stop();
        m_espera.release()->deleteLater();
    }
    disconnect(m_segundos);
    m_segundosRestantes = 0;
}

// Whole seconds, rounded up: the label never says 0 before the attempt starts.
void ReconexaoAutomatica::contarSegundos() {
    const qint64 restante = Clock::instance()->now().msecsTo(m_prazo);
    m_segundosRestantes = int(std::max<qint64>(1, (restante + 999) / 1000));
}

void ReconexaoAutomatica::disparar() {
    cancelar();
    ++m_passo;
    if (m_tentar)
        m_tentar();
}
