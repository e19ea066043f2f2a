/*
 * Wires the order board: binds the service, the sound controller and the board's controller, and
 * chooses the page behind the root path. Both binds() and routes() ask OpcoesQuadro for the mode,
 * so pickup mode changes the bindings and the page together.
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/models/painel_retirada.h"
#include "app/modules/pedido/services/pedido_service.h"
#include "app/modules/vinculacao/vinculacao_module.h"
#include "app/shared/aviso_sonoro_controller.h"
#include "app/shared/classes/opcoes_quadro.h"

class PedidoModule : public Module {
public:
    std::vector<std::shared_ptr<Module>> imports() const override {
        return {std::make_shared<VinculacaoModule>()};
    }
    void binds(Binds &binds) override {
        binds.factory<IPedidoService>([](Injector &injector) -> std::shared_ptr<IPedidoService> {
            return PedidoService::create(injector);
        });
        binds.singleton<AvisoSonoroController>(construct<AvisoSonoroController>);
        if (!OpcoesQuadro::instance()->modoRetirada()) {
            binds.factory<PedidoController>(&PedidoController::create);
            // Leaves before PainelRetirada is bound, so this module offers it in pickup mode only.
            return;
        }
        binds.factory<PedidoController>([](Injector &injector) {
            auto controller = PedidoController::create(injector);
            // Silenced before the injector hands it out, so no receiver in pickup mode gets a
            // controller that has not been through this call.
            controller->silenciarNovosPedidos();
            return controller;
        });
        binds.factory<PainelRetirada>(&PainelRetirada::create);
    }
    // mode=retirada: the pickup screen takes the board's place (and its entry in the menu);
    // otherwise expo_stations: the expo view does.
    void routes(RouteBuilder &routes) override {
        const OpcoesQuadro *opcoes = OpcoesQuadro::instance();
        // Pickup mode is tested first: with both options on, RetiradaPage wins over ExpoPage.
        routes.child(QStringLiteral("/"),
                     PageRef::fromType(opcoes->modoRetirada() ? QStringLiteral("RetiradaPage")
                                       : opcoes->expo()       ? QStringLiteral("ExpoPage")
                                                              : QStringLiteral("PedidoPage")));
    }
};
