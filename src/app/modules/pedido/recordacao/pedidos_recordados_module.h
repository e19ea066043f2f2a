#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "pedidos_recordados_controller.h"

// The recall list, opened from the drawer over the board.
class PedidosRecordadosModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<PedidosRecordadosController>(&PedidosRecordadosController::create);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"),
                     PageRef::fromType(QStringLiteral("PedidosRecordadosPage")));
    }
};
