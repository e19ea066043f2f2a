#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/item/complemento_item_entity.h"
#include "app/modules/pedido/item/item_pedido_imagem_entity.h"
#include "app/modules/pedido/item/sabor_item_entity.h"
#include "app/modules/pedido/item/tipo_item_enum.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One item of an order, as an order source delivers it.
struct ItemPedidoEntity {
    std::optional<ItemPedidoImagemEntity> imagem{};
    QString descricao{};
    std::optional<QString> descricaoDetalhada{};
    QDateTime dataHoraPedido{};
    double quantidade = 0;
    QList<ComplementoItemEntity> complementos{};
    std::optional<QString> observacao{};
    // For a multi-flavour item, the id of the line that groups the flavours.
    QString externalId{};
    std::optional<QString> modoPreparo{};
    std::optional<QString> ingredientes{};
    StatusPedidoEnum status{};
    // Cancelled or deleted in the point-of-sale system.
    bool deletado = false;
    // The order batch the item belongs to.
    QString codigoPedido{};
    TipoItemEnum tipoItem{};
    // Flavours or parts of a composed item; empty for a single product.
    QList<SaborItemEntity> sabores{};
    // 0 for products sold in whole units.
    int numeroCasasDecimais = 0;
    std::optional<QDateTime> dataHoraFinalizadoPreparo{};
    // The production station that makes the item, filled in only by a source that reads several
    // (the expo view); empty otherwise.
    QString idPontoImpressao{};
    QString nomePontoImpressao{};

    friend bool operator==(const ItemPedidoEntity &, const ItemPedidoEntity &) = default;
};
