#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Picture of a product, given by its bytes or by its address.
struct ItemPedidoImagemEntity {
    std::optional<QByteArray> bytesImagem{};
    std::optional<QString> urlImagem{};

    friend bool operator==(const ItemPedidoImagemEntity &,
                           const ItemPedidoImagemEntity &) = default;
};
