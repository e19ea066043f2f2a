#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"

class ConfiguracaoModule : public Module {
public:
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("EmBrevePage")))
            .defaults({{QStringLiteral("routerBack"), QString()},
                       {QStringLiteral("titulo"), QStringLiteral("Configurações")}});
    }
};
