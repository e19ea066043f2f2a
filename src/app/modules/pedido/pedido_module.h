#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/vinculacao/vinculacao_module.h"
#include "app/shared/sounds/aviso_sonoro/aviso_sonoro_controller.h"

class PedidoModule : public Module {
public:
    std::vector<std::shared_ptr<Module>> imports() const override {
        return {std::make_shared<VinculacaoModule>()};
    }
    void binds(Binds &binds) override {
        binds.singleton<AvisoSonoroController>(construct<AvisoSonoroController>);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("EmBrevePage")))
            .defaults({{QStringLiteral("titulo"), QStringLiteral("Pedidos")}});
    }
};
