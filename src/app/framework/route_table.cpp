/*
 * Builds the tree of declared routes and matches paths against it. The RouteTable constructor runs
 * the root module's routes() on a RouteBuilder, which adds a node per declaration and descends
 * into mounted modules at once, so the tree is complete before the first match. Each Route is a
 * handle that writes options into the node just added. match() returns the chain of nodes from the
 * root to the page, and the RouteMatch methods derive guards, pages and transitions from that
 * chain.
 */
#include "route_table.h"

#include "module.h"

#include <QUrl>

namespace {
// A module that mounts itself, directly or further down, would declare routes for ever.
constexpr int kMaxMountDepth = 32;

// Empty parts are dropped, so "/a//b/" and "a/b" both give a, b. "/" gives no segments, so a route
// declared there matches without consuming anything.
QStringList segmentsOf(const QString &path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}

QString joinPath(const QStringList &segments) {
    return segments.isEmpty() ? QStringLiteral("/") : u'/' + segments.join(u'/') + u'/';
}
} // namespace

Route &Route::guard(std::shared_ptr<RouteGuard> guard) {
    Q_ASSERT(guard);
    m_node.guards.push_back(std::move(guard));
    return *this;
}

Route &Route::transition(RouteContext::Transition kind, int durationMs) {
    // Setting Default still counts as having a transition, so it stops a page from taking its
    // module's.
    m_node.transition = RouteNode::TransitionSpec{kind, durationMs};
    return *this;
}

Route &Route::defaults(QVariantMap defaults) {
    m_node.defaults = std::move(defaults);
    return *this;
}

Route &Route::required(QStringList keys) {
    m_node.required = std::move(keys);
    return *this;
}

Route &Route::children(const std::function<void(RouteBuilder &)> &declare) {
    if (m_node.kind != RouteNode::Kind::Page)
        throw AppException(
            QStringLiteral("Só uma rota de página tem rotas filhas: %1").arg(m_node.path));
    // Depth stays the same because it counts module mounts, not nested pages. declare runs before
    // this returns, so it may capture locals by reference.
    RouteBuilder builder(m_node, m_injector, m_depth);
    declare(builder);
    return *this;
}

RouteNode &RouteBuilder::add(const QString &path) {
    auto node = std::make_unique<RouteNode>();
    node->path = path;
    node->segments = segmentsOf(path);
    node->parent = &m_container;
    // Nodes are held by pointer so their addresses survive growth of the vector; Route handles,
    // builders and the parent links depend on that.
    m_container.routes.push_back(std::move(node));
    return *m_container.routes.back();
}

Route RouteBuilder::child(const QString &path, PageRef page) {
    RouteNode &node = add(path);
    node.kind = RouteNode::Kind::Page;
    node.page = std::move(page);
    return Route(node, m_injector, m_depth);
}

Route RouteBuilder::module(const QString &path, std::shared_ptr<Module> module) {
    Q_ASSERT(module);
    // The root's builder has depth 0 and each mount adds one, so 32 nested mounts pass and the
    // 33rd throws.
    if (m_depth >= kMaxMountDepth)
        throw AppException(QStringLiteral("Módulos montados em ciclo: %1").arg(module->name()));
    RouteNode &node = add(path);
    node.kind = RouteNode::Kind::Module;
    node.module = module;
    RouteBuilder inner(node, m_injector, m_depth + 1);
    module->routes(inner);
    return Route(node, m_injector, m_depth);
}

// Guards come out outermost first. They are gathered at match time, so a guard put on a module
// route after its inner routes were declared still covers them.
std::vector<std::shared_ptr<RouteGuard>> RouteMatch::guards() const {
    std::vector<std::shared_ptr<RouteGuard>> all;
    for (const Step &step : steps)
        all.insert(all.end(), step.node->guards.begin(), step.node->guards.end());
    return all;
}

std::vector<std::size_t> RouteMatch::pages() const {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].node->kind == RouteNode::Kind::Page)
            indices.push_back(i);
    }
    return indices;
}

RouteNode::TransitionSpec RouteMatch::transitionOf(std::size_t pageStep) const {
    if (steps[pageStep].node->transition)
        return *steps[pageStep].node->transition;
    // Visits the steps before the page, nearest first: for step 3 that is 2, 1, 0. The test
    // precedes the decrement, so the unsigned index never wraps inside the loop. Enclosing pages
    // are passed over, as their transitions are not inherited.
    for (std::size_t i = pageStep; i-- > 0;) {
        const RouteNode &node = *steps[i].node;
        if (node.kind == RouteNode::Kind::Module && node.transition)
            return *node.transition;
    }
    return {};
}

RouteTable::RouteTable(std::shared_ptr<Module> root, Injector &rootInjector) {
    m_root.kind = RouteNode::Kind::Module;
    m_root.path = QStringLiteral("/");
    m_root.module = root;
    // Top-level nodes store the address of m_root as their parent, so the table must stay where it
    // was built.
    RouteBuilder builder(m_root, rootInjector);
    root->routes(builder);
}

std::optional<RouteMatch> RouteTable::match(const QString &path) const {
    const QStringList segments = segmentsOf(path);
    std::vector<RouteMatch::Step> steps{{&m_root, QStringLiteral("/")}};
    if (!matchIn(m_root, segments, 0, steps))
        return std::nullopt;
    return RouteMatch{joinPath(segments), std::move(steps)};
}

// Depth first in declaration order, backing out of a branch that does not reach the end of the
// path: "/vinculacao/" first tries the module mounted at "/" and, finding nothing there, the one
// mounted at "/vinculacao".
bool RouteTable::matchIn(const RouteNode &container, const QStringList &segments,
                         qsizetype position, std::vector<RouteMatch::Step> &steps) const {
    for (const std::unique_ptr<RouteNode> &route : container.routes) {
        const RouteNode &node = *route;
        // Near the end of the path mid() returns fewer segments, so a route longer than what
        // remains compares unequal.
        if (segments.mid(position, node.segments.size()) != node.segments)
            continue;
        const qsizetype next = position + node.segments.size();
        steps.push_back({&node, joinPath(segments.mid(0, next))});
        // Only a page can end a match; a module whose mount point uses up the path still needs a
        // page at "/" inside it. When the path ends at a page, its child routes are not tried.
        const bool shown = node.kind == RouteNode::Kind::Page && next == segments.size();
        if (shown || matchIn(node, segments, next, steps))
            return true;
        // Undoes the push so the next sibling starts from the same chain.
        steps.pop_back();
    }
    return false;
}

QString RouteTable::canonical(const QString &path) {
    return joinPath(segmentsOf(path));
}

QString RouteTable::resolve(const QString &base, const QString &target) {
    // QUrl implements RFC 3986 section 5.2 but wants an absolute base, hence the scheme. Paths
    // have no authority, so "//x" is read as the absolute path "/x", not as a host.
    const QUrl baseUrl(QStringLiteral("route:") + canonical(base));
    const QString reference = target.startsWith(QStringLiteral("//")) ? canonical(target) : target;
    // From "/a/b/", "../pedido" leads to "/a/pedido/". Only the path is kept, so a query or
    // fragment in the target is dropped.
    const QUrl resolved = baseUrl.resolved(QUrl(reference));
    return canonical(resolved.path());
}
