#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/pedido/hubs/pedido_hub_loja_teste.h"
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "configuracao_controller.h"

class ConfiguracaoModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<PedidoHubLojaTeste>(construct<PedidoHubLojaTeste>);
        binds.factory<PedidoHubQuastel>(construct<PedidoHubQuastel, IVinculacaoService>);
        binds.factory<ConfiguracaoController>(&ConfiguracaoController::create);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("ConfiguracaoPage")))
            .defaults({{QStringLiteral("routerBack"), QString()}});
    }
};
