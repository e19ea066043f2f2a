#pragma once

#include "route_context.h"
#include "route_guard.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Injector;
class Module;
class RouteBuilder;

// One declared route. A module route mounts a module under its path (its routes are the module's);
// a page route shows a screen, and its routes are those shown in that screen's inner outlet.
struct RouteNode {
    enum class Kind { Page, Module };
    struct TransitionSpec {
        RouteContext::Transition kind = RouteContext::Transition::Default;
        int durationMs = 0;
    };

    Kind kind = Kind::Page;
    QString path;
    QStringList segments;
    PageRef page;
    std::shared_ptr<Module> module;
    std::optional<TransitionSpec> transition;
    std::vector<std::shared_ptr<RouteGuard>> guards;
    QVariantMap defaults;
    QStringList required;
    RouteNode *parent = nullptr;
    std::vector<std::unique_ptr<RouteNode>> routes;
};

// Fluent options on a route just declared.
class Route {
public:
    Route(RouteNode &node, Injector &injector, int depth)
        : m_node(node), m_injector(injector), m_depth(depth) {}

    // Also guards every route below this one.
    Route &guard(std::shared_ptr<RouteGuard> guard);
    // Pages without their own take the transition of the nearest module route above them.
    Route &transition(RouteContext::Transition kind, int durationMs = 0);
    // Arguments a page finds even when the navigation did not give them.
    Route &defaults(QVariantMap defaults);
    // Arguments a navigation to this page must give; missing ones fail the navigation.
    Route &required(QStringList keys);
    // Routes shown in this page's inner outlet.
    Route &children(const std::function<void(RouteBuilder &)> &declare);

private:
    RouteNode &m_node;
    Injector &m_injector;
    int m_depth;
};

// What a module's routes() fills. Paths are relative to where the module is mounted ("/" is the
// mount point itself).
class RouteBuilder {
public:
    RouteBuilder(RouteNode &container, Injector &injector, int depth = 0)
        : m_container(container), m_injector(injector), m_depth(depth) {}

    Route child(const QString &path, PageRef page);
    Route module(const QString &path, std::shared_ptr<Module> module);

    // The root module's bindings: routes are declared at start, before any other module is bound,
    // so what a guard needs comes from the root (or the modules it imports).
    Injector &injector() const { return m_injector; }

private:
    RouteNode &add(const QString &path);

    RouteNode &m_container;
    Injector &m_injector;
    int m_depth;
};

// A path matched against the tree: every route passed on the way, outermost first.
struct RouteMatch {
    struct Step {
        const RouteNode *node;
        QString prefix; // the part of the path matched up to and including this route
    };

    QString path;
    std::vector<Step> steps;

    std::vector<std::shared_ptr<RouteGuard>> guards() const;
    // Indices into steps of the pages shown, outermost first.
    std::vector<std::size_t> pages() const;
    RouteNode::TransitionSpec transitionOf(std::size_t pageStep) const;
};

class RouteTable {
public:
    // Declares the whole tree under the root module.
    RouteTable(std::shared_ptr<Module> root, Injector &rootInjector);

    const RouteNode &root() const { return m_root; }
    std::optional<RouteMatch> match(const QString &path) const;

    // "/a/b/" for any spelling of the same segments; every route path ends with a slash so that
    // relative targets resolve the same whether the caller wrote "../pedido" or "../pedido/".
    static QString canonical(const QString &path);
    // RFC 3986 reference resolution of target against base, then made canonical.
    static QString resolve(const QString &base, const QString &target);

private:
    bool matchIn(const RouteNode &container, const QStringList &segments, qsizetype position,
                 std::vector<RouteMatch::Step> &steps) const;

    RouteNode m_root;
};
