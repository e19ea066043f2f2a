/*
 * Maps the root path to PedidoFinalizadoPage, which requires `pedido` and `statusChangeController`
 * from whoever opens it.
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"

class PedidoFinalizadoModule : public Module {
public:
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("PedidoFinalizadoPage")))
            .required({QStringLiteral("pedido"), QStringLiteral("statusChangeController")});
    }
};
