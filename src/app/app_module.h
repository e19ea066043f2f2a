/*
 * Composes the application: shares the window service and the AppController with the modules
 * below, puts the splash screen at "/" behind a pairing guard, and mounts pairing at its own path.
 */
#pragma once

#include "app/app_controller.h"
#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/modules/splash/splash_module.h"
#include "app/modules/vinculacao/vinculacao_module.h"
#include "app/modules/vinculacao/vinculacao_route_guard.h"
#include "app/shared/classes/window_service.h"

// The root of the module tree: lives for the whole run.
class AppModule : public Module {
public:
    explicit AppModule(std::shared_ptr<WindowService> windowService)
        : m_windowService(std::move(windowService)) {}

    // Lends bindings only, since routes of imports are ignored; routes() therefore mounts a second
    // VinculacaoModule, bound separately.
    std::vector<std::shared_ptr<Module>> imports() const override {
        return {std::make_shared<VinculacaoModule>()};
    }
    void binds(Binds &binds) override {
        binds.singleton<AppController>(
            [](Injector &) { return std::make_shared<AppController>(nullptr); });
        binds.instance<WindowService>(m_windowService);
    }
    void routes(RouteBuilder &routes) override {
        // The guard's service is resolved while the routes are being built, and binds() here does
        // not provide it, so the import must stay.
        routes.module(QStringLiteral("/"), std::make_shared<SplashModule>())
            .guard(std::make_shared<VinculacaoRouteGuard>(
                routes.injector().get<IVinculacaoService>()));
        routes.module(QStringLiteral("/vinculacao"), std::make_shared<VinculacaoModule>());
    }

private:
    std::shared_ptr<WindowService> m_windowService;
};
