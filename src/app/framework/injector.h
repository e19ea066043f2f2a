#pragma once

#include "utils/core/app_exception.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class Injector;
class Module;

namespace injector_detail {
QString demangle(const char *mangled);

// QObject types are named by their class name, which is also how QML asks for them.
template <typename T> QString typeName() {
    if constexpr (requires { T::staticMetaObject; })
        return QString::fromLatin1(T::staticMetaObject.className());
    else
        return demangle(typeid(T).name());
}
} // namespace injector_detail

// Asked for a type that no module on the way up binds.
class BindingNotFoundError : public AppException {
public:
    using AppException::AppException;
};

template <typename T> using Factory = std::function<std::shared_ptr<T>(Injector &)>;

struct Binding {
    enum class Lifetime { Factory, Singleton };

    std::type_index type;
    QString typeName;
    Lifetime lifetime;
    std::function<std::shared_ptr<void>(Injector &)> make;
    // Set for QObject types only, so QML can receive them.
    QObject *(*asQObject)(void *) = nullptr;
};

// What a module's binds() fills. Bindings are keyed by the registered type, which may be an
// interface: consumers ask for IPedidoService and get whatever the module chose to build.
class Binds {
public:
    // A new instance for every request.
    template <typename T> void factory(Factory<T> make) {
        add<T>(Binding::Lifetime::Factory, std::move(make));
    }
    // One instance per module lifetime, created when the module is bound.
    template <typename T> void singleton(Factory<T> make) {
        add<T>(Binding::Lifetime::Singleton, std::move(make));
    }
    // An object built elsewhere (the router itself, a test double).
    template <typename T> void instance(std::shared_ptr<T> value) {
        singleton<T>([value](Injector &) { return value; });
    }

    const std::vector<Binding> &bindings() const { return m_bindings; }

private:
    template <typename T> void add(Binding::Lifetime lifetime, Factory<T> make) {
        Binding binding{typeid(T), injector_detail::typeName<T>(), lifetime,
                        [make = std::move(make)](Injector &injector) -> std::shared_ptr<void> {
                            return make(injector);
                        }};
        if constexpr (std::is_base_of_v<QObject, T>)
            binding.asQObject = [](void *object) -> QObject * { return static_cast<T *>(object); };
        m_bindings.push_back(std::move(binding));
    }

    std::vector<Binding> m_bindings;
};

// Resolution by type, handed to every factory so it can ask for its constructor's dependencies.
class Injector {
public:
    virtual ~Injector() = default;

    template <typename T> std::shared_ptr<T> get() {
        return std::static_pointer_cast<T>(resolve(typeid(T), injector_detail::typeName<T>()));
    }
    // For QML, which knows class names only; finds QObject bindings.
    virtual std::shared_ptr<QObject> getObject(const QString &typeName) = 0;
    // The same, null when nothing binds that class.
    virtual std::shared_ptr<QObject> findObject(const QString &typeName) = 0;

protected:
    virtual std::shared_ptr<void> resolve(std::type_index type, const QString &typeName) = 0;
};

// Constructor injection without a lambda: binds.factory<IPedidoService>(construct<PedidoService,
// IPedidoHub>) builds PedidoService(injector.get<IPedidoHub>()).
template <typename Impl, typename... Deps> std::shared_ptr<Impl> construct(Injector &injector) {
    return std::make_shared<Impl>(injector.get<Deps>()...);
}

// The bound state of one module mount: its singletons, the scopes of its imports, and the scope of
// the module above it, where lookups continue when this module does not bind a type.
class ModuleScope : public Injector {
public:
    // Runs binds() and creates the singletons; throws (leaving nothing bound) when one fails.
    static std::shared_ptr<ModuleScope> bind(std::shared_ptr<Module> module,
                                             std::shared_ptr<ModuleScope> parent,
                                             const Binds &extra = {});
    ~ModuleScope() override;

    // Drops the singletons, newest first; objects still held by consumers live until they let go.
    void release();
    bool isReleased() const { return m_released; }
    const Module &module() const { return *m_module; }
    QString name() const;

    std::shared_ptr<QObject> getObject(const QString &typeName) override;
    std::shared_ptr<QObject> findObject(const QString &typeName) override;

protected:
    std::shared_ptr<void> resolve(std::type_index type, const QString &typeName) override;

private:
    struct Found {
        ModuleScope *scope = nullptr;
        const Binding *binding = nullptr;
    };

    ModuleScope(std::shared_ptr<Module> module, std::shared_ptr<ModuleScope> parent);
    Found findLocal(const std::function<bool(const Binding &)> &matches);
    Found find(const std::function<bool(const Binding &)> &matches);
    std::shared_ptr<void> instantiate(const Binding &binding);

    std::shared_ptr<Module> m_module;
    std::shared_ptr<ModuleScope> m_parent;
    std::vector<std::shared_ptr<ModuleScope>> m_imports;
    std::vector<Binding> m_bindings;
    std::unordered_map<const Binding *, std::shared_ptr<void>> m_singletons;
    std::vector<const Binding *> m_creationOrder;
    bool m_released = false;
};
