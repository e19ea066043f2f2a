#pragma once

#include "app/modules/pedido/recordacao/tempo_pedido.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Speed of service: waiting times (arrival to finish) of the finished orders, in minutes.
// "Today" is the local calendar day of `agora`; an order belongs to the hour and the day in which
// it was finished. Orders without an arrival time (recorded before it was kept) are left out, as
// are those finished after `agora`; a finish before the arrival (clocks of two machines) counts
// as no wait.
namespace DesempenhoPedidos {

struct Estatistica {
    int pedidos = 0;
    // Absent without orders.
    std::optional<double> mediana{};
    std::optional<double> p90{};

    friend bool operator==(const Estatistica &, const Estatistica &) = default;
};

struct Resumo {
    // Finished in the hour up to `agora` (more than 60 min ago is out).
    Estatistica ultimaHora{};
    // Finished since midnight.
    Estatistica hoje{};
    // Today's, by the hour of the finish: 24 entries, 0 h to 23 h.
    QList<Estatistica> porHora{};
};

// The value below which `fracao` (0 to 1) of `valores` lie, by linear interpolation between the
// two nearest ranks: position (n − 1) × fracao in the sorted list. So the median of an even count
// is the mean of the middle two, and the 90th percentile of 1..10 is 9.1. Empty: absent.
std::optional<double> percentil(QList<double> valores, double fracao);

Resumo resumir(const QList<TempoPedido> &tempos, const QDateTime &agora);

// Local midnight of `agora`'s day.
QDateTime inicioDoDia(const QDateTime &agora);

// "12 min", "1 h 05 min", "< 1 min"; "—" when absent.
QString textoMinutos(const std::optional<double> &minutos);

} // namespace DesempenhoPedidos
