#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/shared/hubs/pedido/pedido_hub_mock.h"
#include "configuracao_controller.h"

class ConfiguracaoModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<PedidoHubMock>(construct<PedidoHubMock>);
        binds.factory<ConfiguracaoController>(&ConfiguracaoController::create);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("ConfiguracaoPage")))
            .defaults({{QStringLiteral("routerBack"), QString()}});
    }
};
