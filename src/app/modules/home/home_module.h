/*
 * Wires up the home frame: binds registers what its screens inject, and routes mounts those
 * screens beneath HomePage. The order sources and the REST client are factories, while the home
 * controller, the recall list and the median are singletons, so the screens that use them see the
 * same state. The configuration module is also mounted outside the frame, for /config_error.
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/configuracao/configuracao_module.h"
#include "app/modules/pedido/desempenho/desempenho_module.h"
#include "app/modules/pedido/desempenho/mediana_ultima_hora.h"
#include "app/modules/pedido/hubs/pedido_hub_loja_teste.h"
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/modules/pedido/hubs/pedido_hub_zelmo.h"
#include "app/modules/pedido/pedido_finalizado_module.h"
#include "app/modules/pedido/pedido_module.h"
#include "app/modules/pedido/recordacao/pedido_recordado_repository_local.h"
#include "app/modules/pedido/recordacao/pedidos_recordados_module.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "home_controller.h"

class HomeModule : public Module {
public:
    // IVinculacaoService is a dependency of several of these bindings but is not bound here, so
    // the injector must be able to resolve it already.
    void binds(Binds &binds) override {
        binds.factory<PedidoHubLojaTeste>(construct<PedidoHubLojaTeste>);
        binds.factory<PedidoHubQuastel>(construct<PedidoHubQuastel, IVinculacaoService>);
        // A new REST client with each source, built before it (see PedidoHubZelmo).
        binds.factory<ZelmoCloudApi>(construct<ZelmoCloudApi, IVinculacaoService>);
        binds.factory<PedidoHubZelmo>(construct<PedidoHubZelmo, IVinculacaoService, ZelmoCloudApi>);
        binds.singleton<HomeController>(construct<HomeController, IVinculacaoService>);
        // Shared by the board, which records, and the list opened over it.
        binds.singleton<RecordacaoPedidos>([](Injector &) {
            // The repository is created in place instead of being bound, so the recall list is the
            // way to reach what it stores.
            return std::make_shared<RecordacaoPedidos>(
                std::make_shared<PedidoRecordadoRepositoryLocal>());
        });
        // The board's title-bar median.
        binds.singleton<MedianaUltimaHora>(construct<MedianaUltimaHora, RecordacaoPedidos>);
    }
    // The drawer reaches these pages by relative paths such as "../atalhos/", which have to match
    // the names given here. Renaming a route means changing its drawer entry too.
    void routes(RouteBuilder &routes) override {
        constexpr auto fade = RouteContext::Transition::Fade;
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("HomePage")))
            .children([](RouteBuilder &inner) {
                inner.module(QStringLiteral("/pedido"), std::make_shared<PedidoModule>())
                    .transition(fade, 200);
                inner
                    .module(QStringLiteral("/configuracao"), std::make_shared<ConfiguracaoModule>())
                    .transition(fade, 200);
                // Has no drawer entry: PedidoController::visualizarPedido pushes it, passing the
                // order and the controller that changes its status as arguments.
                inner
                    .module(QStringLiteral("/pedido_finalizado"),
                            std::make_shared<PedidoFinalizadoModule>())
                    .transition(fade, 200);
                // A plain page and not a module, so it brings no bindings of its own.
                inner
                    .child(QStringLiteral("/atalhos"),
                           PageRef::fromType(QStringLiteral("AtalhosTecladoPage")))
                    .transition(fade, 200);
                inner
                    .module(QStringLiteral("/pedidos_recordados"),
                            std::make_shared<PedidosRecordadosModule>())
                    .transition(fade, 200);
                inner.module(QStringLiteral("/desempenho"), std::make_shared<DesempenhoModule>())
                    .transition(fade, 200);
            });
        // A sibling of "/" and not one of its children, so it opens without HomePage around it. It
        // gets its own ConfiguracaoModule object, separate from the one under /configuracao.
        routes.module(QStringLiteral("/config_error"), std::make_shared<ConfiguracaoModule>());
    }
};
