#pragma once

#include "coleta_dados/enum_aplicativo.h"
#include "coleta_dados/ordered_json.h"

#include <QString>

namespace ColetaDados {

// One usage event as the application reports it.
struct DadosEvento {
    QString evento;
    QString idCliente;
    EnumAplicativo::Value produto = EnumAplicativo::tavrik;
    OrderedJsonObject detalhe;

    // "evento", "idCliente", "produto" (the product's description), "detalhe", in this order.
    OrderedJsonObject toMap() const;
};

} // namespace ColetaDados
