#pragma once

#include "app/modules/pedido/item/complemento_item_entity.h"
#include "app/modules/pedido/item/tipo_item_enum.h"

#include <QList>
#include <QString>
#include <optional>

// One flavour of a multi-flavour item, or one part of a combo.
struct SaborItemEntity {
    QString descricao{};
    // The flavour's own item line: status writes address it.
    QString idItem{};
    // The composed item the flavour belongs to.
    QString idItemMisto{};
    // Composition of the owning item, not of the flavour.
    TipoItemEnum tipoItem{};
    QList<ComplementoItemEntity> complementos{};
    double quantidade = 0;
    std::optional<QString> observacao{};

    friend bool operator==(const SaborItemEntity &, const SaborItemEntity &) = default;
};
