#pragma once

#include "app/modules/pedido/pedido_entity.h"
#include "app/shared/base_entity.h"

#include <QDateTime>
#include <QString>

// An order this device finished, kept for a few hours so the cook can find it again and move it
// back, also once the point of sale has dropped it from the board. `pedido` is the order as it
// was when finished; (externalId, codigoPedido) identify it on the board.
struct PedidoRecordadoEntity {
    BaseEntity base;
    QString externalId{};
    QString codigoPedido{};
    QDateTime dataHoraFinalizado{};
    PedidoEntity pedido{};

    friend bool operator==(const PedidoRecordadoEntity &, const PedidoRecordadoEntity &) = default;
};
