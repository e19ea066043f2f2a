#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/enums/tipo_pedido_enum.h"
#include "app/modules/pedido/item/item_pedido_entity.h"

#include <QList>
#include <QString>
#include <optional>

// One order as shown on one card: the items of one batch (`codigoPedido`) of one service
// (`externalId`) that concern this production station. The pair identifies the order on the board.
// Every field has a default, so producers can build records with designated initialisers.
struct PedidoEntity {
    // Table, ticket or service number, or the service's id: whatever the source shows.
    QString identificador{};
    std::optional<int> numeroAtendimento{};
    QString externalId{};
    TipoPedidoEnum tipoPedido{};
    std::optional<QString> atendente{};
    std::optional<QString> observacao{};
    QList<ItemPedidoEntity> itens{};
    QString codigoPedido{};

    // Derived from the items: finished when every item is finished or deleted (also when there
    // are none); in preparation when any item is in preparation or some are already finished;
    // otherwise waiting.
    StatusPedidoEnum status() const;

    friend bool operator==(const PedidoEntity &, const PedidoEntity &) = default;
};
