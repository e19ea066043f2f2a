/*
 * Pure calculations behind the speed figures: resumir() sorts each order's wait into the last
 * hour, today and today's hour of finish, then reduces every group through percentil(). Nothing is
 * kept between calls, and the caller supplies the current time.
 */
#include "desempenho_pedidos.h"

#include <algorithm>
#include <cmath>

namespace DesempenhoPedidos {

std::optional<double> percentil(QList<double> valores, double fracao) {
    if (valores.isEmpty())
        return std::nullopt;
    std::sort(valores.begin(), valores.end());
    // For 4, 10, 20 and fraction 0.9 the position is 1.8, which gives 10 + 0.8 × 10 = 18.
    const double posicao = double(valores.size() - 1) * std::clamp(fracao, 0.0, 1.0);
    const auto abaixo = qsizetype(std::floor(posicao));
    // At fraction 1, or with a single value, there is no next element to read.
    const auto acima = std::min(abaixo + 1, valores.size() - 1);
    return valores[abaixo] + (posicao - double(abaixo)) * (valores[acima] - valores[abaixo]);
}

namespace {
Estatistica estatistica(const QList<double> &minutos) {
    return {int(minutos.size()), percentil(minutos, 0.5), percentil(minutos, 0.9)};
}
} // namespace

QDateTime inicioDoDia(const QDateTime &agora) {
    return QDateTime(agora.date(), QTime(0, 0), agora.timeSpec());
}

Resumo resumir(const QList<TempoPedido> &tempos, const QDateTime &agora) {
    const QDateTime meiaNoite = inicioDoDia(agora);
    const QDateTime horaAtras = agora.addSecs(-3600);
    QList<double> ultimaHora, hoje;
    QList<QList<double>> porHora(24);
    for (const TempoPedido &tempo : tempos) {
        const QDateTime &fim = tempo.dataHoraFinalizado;
        if (!tempo.dataHoraPedido || !tempo.dataHoraPedido->isValid() || !fim.isValid() ||
            fim > agora)
            continue;
        const double minutos =
            double(std::max<qint64>(0, tempo.dataHoraPedido->msecsTo(fim))) / 60000.0;
        // Independent of the midnight test: at 0:20 an order finished at 23:50 counts here but not
        // in today's figures.
        if (fim > horaAtras)
            ultimaHora.append(minutos);
        if (fim >= meiaNoite) {
            hoje.append(minutos);
            porHora[fim.time().hour()].append(minutos);
        }
    }
    Resumo resumo{estatistica(ultimaHora), estatistica(hoje), {}};
    for (const QList<double> &hora : std::as_const(porHora))
        resumo.porHora.append(estatistica(hora));
    return resumo;
}

QString textoMinutos(const std::optional<double> &minutos) {
    if (!minutos)
        return QStringLiteral("—");
    if (*minutos < 1)
        return QStringLiteral("< 1 min");
    // Rounded before the unit is chosen, so 59.6 becomes "1 h 00 min" and not "60 min".
    const auto inteiros = qint64(std::llround(*minutos));
    if (inteiros < 60)
        return QStringLiteral("%1 min").arg(inteiros);
    return QStringLiteral("%1 h %2 min")
        .arg(inteiros / 60)
        .arg(inteiros % 60, 2, 10, QLatin1Char('0'));
}

} // namespace DesempenhoPedidos
