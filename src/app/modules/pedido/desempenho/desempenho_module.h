#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "desempenho_controller.h"

// Speed of service, opened from the drawer over the board.
class DesempenhoModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<DesempenhoController>(&DesempenhoController::create);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("DesempenhoPage")));
    }
};
