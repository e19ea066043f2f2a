/*
 * Opens the splash page at this module's root, builds its controller from the window service and
 * the router, and mounts the home module below it, at "/home".
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/framework/router.h"
#include "app/modules/home/home_module.h"
#include "app/shared/classes/window_service.h"
#include "splash_controller.h"

class SplashModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<SplashController>(construct<SplashController, WindowService, Router>);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("SplashPage")));
        /* Holds the "/home/" that SplashController::load() moves to. */
        routes.module(QStringLiteral("/home"), std::make_shared<HomeModule>());
    }
};
