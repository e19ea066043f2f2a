#pragma once

#include "app/modules/pedido/pedido_entity.h"
#include "app/shared/base_entity.h"

#include <QDateTime>
#include <QString>
#include <optional>

// An order this device finished, kept for a few hours so the cook can find it again and move it
// back, also once the point of sale has dropped it from the board. `pedido` is the order as it
// was when finished; (externalId, codigoPedido) identify it on the board. `dataHoraPedido`, when
// the order came in (its first item), is absent from records written before it was kept.
struct PedidoRecordadoEntity {
    BaseEntity base;
    QString externalId{};
    QString codigoPedido{};
    QDateTime dataHoraFinalizado{};
    PedidoEntity pedido{};
    std::optional<QDateTime> dataHoraPedido{};

    friend bool operator==(const PedidoRecordadoEntity &, const PedidoRecordadoEntity &) = default;
};
