/*
 * Gives QML a facade over the router. Calls that navigate run as coroutines which first check that
 * the router still exists and then await it; an outer coroutine reports whatever they throw and
 * completes the task anyway. Synchronous calls fall back to a neutral value once the router is
 * gone. The facade is a child of the router, so create() needs a current router first.
 */
#include "router_qml.h"

#include "router.h"
#include "utils/core/error_handler.h"

#include <QCoroQml>
#include <mutex>

namespace {
// Both parameters are taken by value, since the coroutine outlives the temporaries its callers
// pass in.
QCoro::Task<QVariant> reported(QCoro::Task<QVariant> task, QString context) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception(), context);
        co_return QVariant();
    }
}

// Called from inside the coroutines below, so the exception is stored in their task and surfaces
// at the co_await in reported().
Router &alive(const QPointer<Router> &router) {
    if (!router)
        throw AppException(QStringLiteral("O roteador já foi destruído."));
    return *router;
}

// Yields an invalid QVariant so that it fits reported(), which push shares.
QCoro::Task<QVariant> navigation(QPointer<Router> router, QString target, QVariantMap arguments) {
    co_await alive(router).navigate(std::move(target), std::move(arguments));
    co_return QVariant();
}

QCoro::Task<QVariant> pushing(QPointer<Router> router, QString target, QVariantMap arguments) {
    co_return co_await alive(router).push(std::move(target), std::move(arguments));
}
} // namespace

RouterQml::RouterQml(Router *router) : QObject(router), m_router(router) {
    connect(router, &Router::pathChanged, this, &RouterQml::pathChanged);
    connect(router, &Router::stackChanged, this, &RouterQml::stackChanged);
}

RouterQml *RouterQml::create(QQmlEngine *, QJSEngine *) {
    Router *router = Router::current();
    if (!router) {
        qCritical("Router usado no QML antes de ser criado");
        return nullptr;
    }
    // push() and navigate() hand QmlTasks to QML.
    static std::once_flag qmlTaskTypes;
    // Several engines may call create(); the registration runs once per process.
    std::call_once(qmlTaskTypes, [] { QCoro::Qml::registerTypes(); });

    // A facade made by an earlier call is reused, so one router keeps one facade.
    auto *facade = router->findChild<RouterQml *>(QString(), Qt::FindDirectChildrenOnly);
    if (!facade)
        facade = new RouterQml(router);
    // The router deletes its child, so the engine must not delete it as well.
    QJSEngine::setObjectOwnership(facade, QJSEngine::CppOwnership);
    return facade;
}

QString RouterQml::path() const {
    return m_router ? m_router->path() : QString();
}

bool RouterQml::canPop() const {
    return m_router && m_router->canPop();
}

QCoro::QmlTask RouterQml::navigate(const QString &target, const QVariantMap &arguments) {
    return reported(navigation(m_router, target, arguments),
                    QStringLiteral("Navegação para %1").arg(target));
}

QCoro::QmlTask RouterQml::push(const QString &target, const QVariantMap &arguments) {
    return reported(pushing(m_router, target, arguments),
                    QStringLiteral("Navegação para %1").arg(target));
}

bool RouterQml::pop(const QVariant &result) {
    return m_router && m_router->pop(result);
}

QString RouterQml::resolve(const QString &target) const {
    return m_router ? m_router->resolve(target) : target;
}

QList<QObject *> RouterQml::pages(RouteContext *owner) const {
    QList<QObject *> pages;
    if (m_router) {
        for (RouteContext *page : m_router->pages(owner))
            pages.append(page);
    }
    return pages;
}
