#pragma once

#include <QDateTime>
#include <optional>

// When a finished order came in and when this device finished it. Orders recorded before the
// arrival time was kept have none.
struct TempoPedido {
    std::optional<QDateTime> dataHoraPedido{};
    QDateTime dataHoraFinalizado{};

    friend bool operator==(const TempoPedido &, const TempoPedido &) = default;
};
