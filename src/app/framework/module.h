#pragma once

#include "injector.h"

#include <QString>
#include <memory>
#include <vector>

class RouteBuilder;

// A unit of the application tree: the objects it provides (binds), the paths it answers (routes)
// and the modules whose bindings it borrows (imports).
//
// routes() runs once, when the router is built, for the whole tree; binds() runs every time the
// module is bound, that is when the first of its routes enters the navigation stack. A module
// mounted at two paths is bound separately at each.
class Module {
public:
    virtual ~Module() = default;

    virtual void binds(Binds &binds) { Q_UNUSED(binds) }
    virtual void routes(RouteBuilder &routes) { Q_UNUSED(routes) }
    // Imported bindings are bound and released together with this module; their routes are ignored.
    virtual std::vector<std::shared_ptr<Module>> imports() const { return {}; }

    // Used in error messages.
    virtual QString name() const { return injector_detail::demangle(typeid(*this).name()); }
};
