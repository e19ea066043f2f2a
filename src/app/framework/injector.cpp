/*
 * Builds the objects a module provides and finds them again by type or class name. bind() sets up
 * scopes for the imports, gathers the bindings and creates the singletons; after that resolve()
 * and findObject() search with find() and pass the hit to instantiate() on the scope that holds
 * the binding. That scope, not the asking one, is the injector its factory receives, so
 * dependencies are looked up from where the binding was declared. Singletons and their creation
 * order are keyed by the address of each Binding, so m_bindings must not change once instantiation
 * has begun.
 */
#include "injector.h"

#include "module.h"

#include <algorithm>
#include <cstdlib>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

QString injector_detail::demangle(const char *mangled) {
#if __has_include(<cxxabi.h>)
    int status = 0;
    // The returned buffer comes from malloc, hence std::free. On failure the pointer is null, the
    // raw name is used instead, and freeing null does nothing.
    char *readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : mangled);
    std::free(readable);
    return name;
#else
    // MSVC's type names are readable as they are.
    return QString::fromLatin1(mangled);
#endif
}

namespace {
// Bindings being built right now, across scopes: a binding met twice is a dependency cycle, which
// would otherwise recurse until the stack overflows.
std::vector<const Binding *> &bindingsUnderConstruction() {
    static std::vector<const Binding *> building;
    return building;
}

class ConstructionMark {
public:
    explicit ConstructionMark(const Binding &binding) {
        auto &building = bindingsUnderConstruction();
        // If A's factory asks for B and B's asks for A, the vector holds A, B when A arrives
        // again. Throwing before push_back matters: the destructor does not run for a half-built
        // mark, so nothing is left to pop.
        if (std::find(building.begin(), building.end(), &binding) != building.end())
            throw AppException(
                QStringLiteral("Dependência circular ao criar %1.").arg(binding.typeName));
        building.push_back(&binding);
    }
    // Marks nest like the factory calls, so the last entry is this one. It is popped on an
    // exception too, otherwise a later attempt would look like a cycle.
    ~ConstructionMark() { bindingsUnderConstruction().pop_back(); }
    ConstructionMark(const ConstructionMark &) = delete;
    ConstructionMark &operator=(const ConstructionMark &) = delete;
};
} // namespace

ModuleScope::ModuleScope(std::shared_ptr<Module> module, std::shared_ptr<ModuleScope> parent)
    : m_module(std::move(module)), m_parent(std::move(parent)) {}

ModuleScope::~ModuleScope() {
    release();
}

std::shared_ptr<ModuleScope> ModuleScope::bind(std::shared_ptr<Module> module,
                                               std::shared_ptr<ModuleScope> parent,
                                               const Binds &extra) {
    std::shared_ptr<ModuleScope> scope(new ModuleScope(module, parent));
    try {
        // An import sees what its importer sees above it, not the importer itself.
        for (const std::shared_ptr<Module> &imported : module->imports())
            scope->m_imports.push_back(bind(imported, parent));

        Binds binds;
        module->binds(binds);
        // Extra bindings come first because findLocal() returns the first match, which lets them
        // shadow the module's own. A shadowed singleton is still created by the loop below.
        scope->m_bindings = extra.bindings();
        scope->m_bindings.insert(scope->m_bindings.end(), binds.bindings().begin(),
                                 binds.bindings().end());

        for (const Binding &binding : scope->m_bindings) {
            if (binding.lifetime == Binding::Lifetime::Singleton)
                scope->instantiate(binding);
        }
    } catch (...) {
        scope->release();
        throw;
    }
    return scope;
}

void ModuleScope::release() {
    if (m_released)
        return;
    // Set before anything is dropped, so a request made from a singleton's destructor throws in
    // instantiate() instead of filling a scope that is being emptied.
    m_released = true;
    // Newest first: a singleton may hold on to one created before it.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
        m_singletons.erase(*it);
    m_creationOrder.clear();
    // Imports go after this scope's own singletons, which may still be using imported objects.
    for (auto it = m_imports.rbegin(); it != m_imports.rend(); ++it)
        (*it)->release();
    m_imports.clear();
}

QString ModuleScope::name() const {
    return m_module->name();
}

// Own bindings win over imported ones, and imports are searched depth first in the order imports()
// listed them.
ModuleScope::Found ModuleScope::findLocal(const std::function<bool(const Binding &)> &matches) {
    for (const Binding &binding : m_bindings) {
        if (matches(binding))
            return {this, &binding};
    }
    for (const std::shared_ptr<ModuleScope> &imported : m_imports) {
        if (Found found = imported->findLocal(matches); found.binding)
            return found;
    }
    return {};
}

ModuleScope::Found ModuleScope::find(const std::function<bool(const Binding &)> &matches) {
    for (ModuleScope *scope = this; scope; scope = scope->m_parent.get()) {
        if (Found found = scope->findLocal(matches); found.binding)
            return found;
    }
    return {};
}

std::shared_ptr<void> ModuleScope::resolve(std::type_index type, const QString &typeName) {
    const Found found = find([&](const Binding &binding) { return binding.type == type; });
    if (!found.binding)
        throw BindingNotFoundError(
            QStringLiteral("Tipo não registrado: %1 (procurado a partir de %2).")
                .arg(typeName, name()));
    return found.scope->instantiate(*found.binding);
}

std::shared_ptr<QObject> ModuleScope::getObject(const QString &typeName) {
    std::shared_ptr<QObject> object = findObject(typeName);
    if (!object)
        throw BindingNotFoundError(
            QStringLiteral("Tipo não registrado: %1 (procurado a partir de %2).")
                .arg(typeName, name()));
    return object;
}

std::shared_ptr<QObject> ModuleScope::findObject(const QString &typeName) {
    const Found found = find(
        [&](const Binding &binding) { return binding.asQObject && binding.typeName == typeName; });
    if (!found.binding)
        return nullptr;
    // Instantiating on the found scope keeps a singleton in the module that declared it, whichever
    // module asked.
    std::shared_ptr<void> object = found.scope->instantiate(*found.binding);
    QObject *qobject = found.binding->asQObject(object.get());
    // Shares ownership with the original pointer while pointing at the QObject part, whose address
    // may differ from the object's under multiple inheritance.
    return std::shared_ptr<QObject>(std::move(object), qobject);
}

std::shared_ptr<void> ModuleScope::instantiate(const Binding &binding) {
    if (m_released)
        throw AppException(QStringLiteral("Módulo %1 já foi liberado.").arg(name()));
    const bool singleton = binding.lifetime == Binding::Lifetime::Singleton;
    if (singleton) {
        if (auto it = m_singletons.find(&binding); it != m_singletons.end())
            return it->second;
    }
    std::shared_ptr<void> object;
    {
        ConstructionMark mark(binding);
        object = binding.make(*this);
    }
    if (!object)
        throw AppException(
            QStringLiteral("A fábrica de %1 não criou o objeto.").arg(binding.typeName));
    // Recorded only after the factory returns, so dependencies come earlier: if A's factory
    // creates B, the order is B, A and release() drops A first.
    if (singleton) {
        m_singletons.emplace(&binding, object);
        m_creationOrder.push_back(&binding);
    }
    return object;
}
