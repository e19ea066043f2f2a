#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/services/pedido_service.h"
#include "app/modules/vinculacao/vinculacao_module.h"
#include "app/shared/aviso_sonoro_controller.h"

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
        binds.factory<PedidoController>(&PedidoController::create);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("PedidoPage")));
    }
};
