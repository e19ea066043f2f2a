/*
 * Adapts the Module interface to plain fields: each override calls its callback or returns its
 * field at the moment it is asked.
 */
#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"

#include <functional>

// A module assembled in place, for cases that need an odd shape.
class LambdaModule : public Module {
public:
    explicit LambdaModule(QString name) : m_name(std::move(name)) {}

    // Fill these in before the module is put to use; an empty callback declares nothing, since
    // calling an empty std::function would throw.
    std::function<void(Binds &)> onBinds;
    std::function<void(RouteBuilder &)> onRoutes;
    std::vector<std::shared_ptr<Module>> imported;

    void binds(Binds &binds) override {
        if (onBinds)
            onBinds(binds);
    }
    void routes(RouteBuilder &routes) override {
        if (onRoutes)
            onRoutes(routes);
    }
    std::vector<std::shared_ptr<Module>> imports() const override { return imported; }
    QString name() const override { return m_name; }

private:
    QString m_name;
};
