#include "router.h"

#include <QDebug>

#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <optional>
#include <set>

namespace {
// Guards that redirect to each other would otherwise bounce for ever.
constexpr int kMaxRedirects = 8;

Router *&currentRouter() {
    static Router *router = nullptr;
    return router;
}

int depthOf(const RouteNode *node) {
    int depth = 0;
    for (; node->parent; node = node->parent)
        ++depth;
    return depth;
}
} // namespace

// What a push waits for: the result handed to pop(), or nothing when the entry went another way.
class Router::PushResult {
public:
    void complete(const QVariant &value) {
        if (m_value)
            return;
        m_value = value;
        // Resumed on the next turn of the event loop: the pusher may navigate again at once, which
        // must not run in the middle of the pop that woke it.
        if (std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }

    // Awaiting goes through a handle, since the awaitable may be copied on its way.
    struct Wait {
        // Not an aggregate: g++ 12 destroys the members of an awaited braced aggregate twice,
        // which released the result while the pusher still held it.
        explicit Wait(std::shared_ptr<PushResult> result) : result(std::move(result)) {}

        std::shared_ptr<PushResult> result;

        bool await_ready() const noexcept { return result->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { result->m_waiter = waiter; }
        QVariant await_resume() const { return *result->m_value; }
    };

private:
    std::optional<QVariant> m_value;
    std::coroutine_handle<> m_waiter;
};

namespace {
Binds routerBinding(Router *router) {
    Binds binds;
    // The router outlives everything bound under it, so the binding does not own it.
    binds.instance<Router>(std::shared_ptr<Router>(router, [](Router *) {}));
    return binds;
}
} // namespace

Router::Router(std::shared_ptr<Module> root, QObject *parent)
    : QObject(parent), m_rootScope(ModuleScope::bind(root, nullptr, routerBinding(this))),
      m_table(root, *m_rootScope) {
    currentRouter() = this;
}

Router::~Router() {
    if (currentRouter() == this)
        currentRouter() = nullptr;
    // Whatever still listens is being torn down too.
    const QSignalBlocker silence(this);
    std::vector<Entry> removed;
    removed.swap(m_stack);
    settle(std::move(removed), QVariant());
    m_rootScope->release();
}

Router *Router::current() {
    return currentRouter();
}

QCoro::Task<> Router::navigate(QString target, QVariantMap arguments) {
    co_await go(std::move(target), std::move(arguments), Mode::Replace, nullptr);
}

QCoro::Task<QVariant> Router::push(QString target, QVariantMap arguments) {
    auto result = std::make_shared<PushResult>();
    if (!co_await go(std::move(target), std::move(arguments), Mode::Push, result))
        co_return QVariant();
    co_return co_await PushResult::Wait{result};
}

bool Router::pop(QVariant result) {
    if (m_stack.size() < 2)
        return false;
    std::vector<Entry> removed;
    removed.push_back(std::move(m_stack.back()));
    m_stack.pop_back();
    settle(std::move(removed), result);
    return true;
}

QCoro::Task<bool> Router::go(QString target, QVariantMap arguments, Mode mode,
                             std::shared_ptr<PushResult> result) {
    const LifeGuard alive(this);
    const quint64 generation = ++m_generation;
    QString path = resolve(target);
    bool redirected = false;
    for (int redirects = 0;; ++redirects) {
        if (redirects > kMaxRedirects)
            throw AppException(
                QStringLiteral("Redirecionamentos em ciclo a partir de %1.").arg(target));
        const std::optional<RouteMatch> match = m_table.match(path);
        if (!match)
            throw AppException(QStringLiteral("Rota não encontrada: %1.").arg(path));

        std::optional<QString> redirect;
        for (const std::shared_ptr<RouteGuard> &guard : match->guards()) {
            bool allowed = false;
            try {
                allowed = co_await guard->canActivate(path);
            } catch (...) {
                ErrorHandler::instance()->report(std::current_exception(),
                                                 QStringLiteral("Guarda da rota %1").arg(path));
            }
            if (!alive || generation != m_generation)
                co_return false;
            if (!allowed) {
                redirect = guard->redirectTo();
                break;
            }
        }
        if (!redirect) {
            commit(*match, arguments, mode, std::move(result));
            co_return !redirected;
        }
        if (redirect->isEmpty())
            co_return false;
        // The redirect replaces the stack: it is where the user has to go first, not a page to
        // come back from.
        path = RouteTable::resolve(path, *redirect);
        arguments.clear();
        mode = Mode::Replace;
        result.reset();
        redirected = true;
    }
}

void Router::commit(const RouteMatch &match, const QVariantMap &arguments, Mode mode,
                    std::shared_ptr<PushResult> result) {
    // Going, without new arguments, to a screen that lies beneath the top closes what was
    // opened over it: the screen beneath is shown again as it was left, not built anew.
    if (mode == Mode::Replace && arguments.isEmpty() && m_stack.size() > 1) {
        const auto beneath =
            std::find_if(m_stack.rbegin() + 1, m_stack.rend(),
                         [&](const Entry &entry) { return entry.path == match.path; });
        if (beneath != m_stack.rend()) {
            const auto keep = beneath.base();
            std::vector<Entry> removed(std::make_move_iterator(keep),
                                       std::make_move_iterator(m_stack.end()));
            m_stack.erase(keep, m_stack.end());
            settle(std::move(removed), QVariant());
            return;
        }
    }

    const std::vector<std::size_t> pageSteps = match.pages();
    const Entry *top = m_stack.empty() ? nullptr : &m_stack.back();

    // Pages the top entry already shows at the same levels stay, so a page with an inner outlet
    // survives navigation among its children. Navigating to the very page shown builds it again,
    // with the new arguments.
    std::size_t kept = 0;
    if (top) {
        while (kept < pageSteps.size() && kept < top->pages.size()) {
            const RouteMatch::Step &step = match.steps[pageSteps[kept]];
            const RouteContext &page = *top->pages[kept];
            if (page.node() != step.node || page.path() != step.prefix)
                break;
            ++kept;
        }
        if (kept == pageSteps.size() && kept == top->pages.size())
            --kept;
    }

    for (std::size_t i = kept; i < pageSteps.size(); ++i) {
        const RouteNode &node = *match.steps[pageSteps[i]].node;
        for (const QString &key : node.required) {
            if (!arguments.contains(key))
                throw AppException(QStringLiteral("Argumento \"%1\" obrigatório para %2.")
                                       .arg(key, match.steps[pageSteps[i]].prefix));
        }
    }

    // Mounts on the way, each bound under the one above it; the root is always bound.
    std::vector<const RouteNode *> mounts;
    std::vector<const RouteNode *> bound;
    try {
        for (const RouteMatch::Step &step : match.steps) {
            if (step.node->kind != RouteNode::Kind::Module || step.node == &m_table.root())
                continue;
            if (!m_scopes.count(step.node)) {
                const auto parent = mounts.empty() ? m_rootScope : m_scopes.at(mounts.back());
                m_scopes[step.node] = ModuleScope::bind(step.node->module, parent);
                bound.push_back(step.node);
            }
            mounts.push_back(step.node);
        }
    } catch (...) {
        for (auto it = bound.rbegin(); it != bound.rend(); ++it) {
            m_scopes.at(*it)->release();
            m_scopes.erase(*it);
        }
        throw;
    }

    Entry entry{match.path, {}, mounts, std::move(result)};
    if (top)
        entry.pages.assign(top->pages.begin(), top->pages.begin() + std::ptrdiff_t(kept));
    for (std::size_t i = kept; i < pageSteps.size(); ++i) {
        const std::size_t stepIndex = pageSteps[i];
        const RouteMatch::Step &step = match.steps[stepIndex];
        std::shared_ptr<ModuleScope> scope = m_rootScope;
        for (std::size_t s = stepIndex; s-- > 0;) {
            const RouteNode *node = match.steps[s].node;
            if (node->kind == RouteNode::Kind::Module && node != &m_table.root()) {
                scope = m_scopes.at(node);
                break;
            }
        }
        QVariantMap pageArguments = step.node->defaults;
        pageArguments.insert(arguments);
        const RouteNode::TransitionSpec transition = match.transitionOf(stepIndex);
        auto *context = new RouteContext(
            *step.node, step.prefix, int(i), i == 0 ? nullptr : entry.pages[i - 1].get(),
            std::move(pageArguments), transition.kind, transition.durationMs, scope);
        entry.pages.emplace_back(context, [](RouteContext *page) { page->retire(); });
    }

    std::vector<Entry> removed;
    if (mode == Mode::Replace)
        removed.swap(m_stack);
    m_stack.push_back(std::move(entry));
    settle(std::move(removed), QVariant());
}

void Router::settle(std::vector<Entry> removed, const QVariant &result) {
    std::vector<std::shared_ptr<PushResult>> results;
    for (const Entry &entry : removed) {
        if (entry.result)
            results.push_back(entry.result);
    }
    // Pages no longer on the stack become inactive before the outlets hear of the change, so an
    // outlet inside a leaving page leaves its content alone while the page animates out.
    removed.clear();

    std::set<const RouteNode *> needed;
    for (const Entry &entry : m_stack)
        needed.insert(entry.mounts.begin(), entry.mounts.end());
    std::vector<const RouteNode *> unneeded;
    for (const auto &[mount, scope] : m_scopes) {
        if (!needed.count(mount))
            unneeded.push_back(mount);
    }
    // Inner modules first: their singletons may hold on to those of the modules above.
    std::sort(unneeded.begin(), unneeded.end(),
              [](const RouteNode *a, const RouteNode *b) { return depthOf(a) > depthOf(b); });
    for (const RouteNode *mount : unneeded) {
        m_scopes.at(mount)->release();
        m_scopes.erase(mount);
    }

    const QString previous = m_path;
    m_path = m_stack.empty() ? QStringLiteral("/") : m_stack.back().path;
    emit stackChanged();
    // The first route shown is logged too, even when it is "/" like the empty stack.
    if (m_path != m_loggedPath) {
        m_loggedPath = m_path;
        qInfo().noquote() << "Rota:" << m_path;
    }
    if (m_path != previous)
        emit pathChanged();
    for (const std::shared_ptr<PushResult> &pending : results)
        pending->complete(result);
}

bool Router::isBound(const Module &module) const {
    if (&m_rootScope->module() == &module)
        return true;
    return std::any_of(m_scopes.begin(), m_scopes.end(),
                       [&](const auto &mount) { return &mount.second->module() == &module; });
}

QList<RouteContext *> Router::pages(const RouteContext *owner) const {
    const std::size_t level = owner ? std::size_t(owner->level()) + 1 : 0;
    QList<RouteContext *> pages;
    for (const Entry &entry : m_stack) {
        if (entry.pages.size() <= level || (owner && entry.pages[level - 1].get() != owner))
            continue;
        RouteContext *page = entry.pages[level].get();
        if (pages.isEmpty() || pages.back() != page)
            pages.append(page);
    }
    return pages;
}

QList<RouteContext *> Router::shown() const {
    QList<RouteContext *> pages;
    if (!m_stack.empty()) {
        for (const std::shared_ptr<RouteContext> &page : m_stack.back().pages)
            pages.append(page.get());
    }
    return pages;
}
