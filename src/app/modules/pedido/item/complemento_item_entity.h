#pragma once

#include <QString>

// One add-on of an item or of a flavour.
struct ComplementoItemEntity {
    QString descricao{};
    // The item line the add-on belongs to.
    QString idItemPedido{};

    friend bool operator==(const ComplementoItemEntity &, const ComplementoItemEntity &) = default;
};
