/*
 * Registers what the configuration screen is built from and maps its own root to ConfiguracaoPage.
 * The order sources and their REST client are factories here, and the controller comes from its
 * own create function. IVinculacaoService is asked for by several bindings but not bound in this
 * module, so the injector must be able to find it elsewhere.
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/pedido/hubs/pedido_hub_loja_teste.h"
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/modules/pedido/hubs/pedido_hub_zelmo.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "configuracao_controller.h"

class ConfiguracaoModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<PedidoHubLojaTeste>(construct<PedidoHubLojaTeste>);
        binds.factory<PedidoHubQuastel>(construct<PedidoHubQuastel, IVinculacaoService>);
        // A new REST client with each source, built before it (see PedidoHubZelmo).
        binds.factory<ZelmoCloudApi>(construct<ZelmoCloudApi, IVinculacaoService>);
        binds.factory<PedidoHubZelmo>(construct<PedidoHubZelmo, IVinculacaoService, ZelmoCloudApi>);
        binds.factory<ConfiguracaoController>(&ConfiguracaoController::create);
    }
    void routes(RouteBuilder &routes) override {
        // The path is relative to where the module is mounted; HomeModule mounts it twice, under
        // /configuracao and /config_error.
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("ConfiguracaoPage")))
            .defaults({{QStringLiteral("routerBack"), QString()}});
    }
};
