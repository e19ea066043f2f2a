/*
 * Runs the opening sequence: a short pause, full screen, log cleanup, then a navigation started as
 * a separate task, so that load() ends without waiting for it. A failed cleanup is reported and
 * does not stop the navigation.
 */
#include "splash_controller.h"

#include "app/framework/router.h"
#include "app/shared/classes/window_service.h"
#include "app/shared/log_utils.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"

SplashController::SplashController(std::shared_ptr<WindowService> windowService,
                                   std::shared_ptr<Router> router, QObject *parent)
    : QObject(parent), m_windowService(std::move(windowService)), m_router(router.get()) {}

QCoro::Task<> SplashController::load() {
    // Everything this needs is copied out: the page (and this controller) may be gone when the
    // delays end.
    const std::shared_ptr<WindowService> windowService = m_windowService;
    const QPointer<Router> router = m_router;

    co_await Clock::instance()->sleep(std::chrono::milliseconds(300));
    windowService->setFullScreen(true);
    try {
        LogUtils::deleteOldLogs();
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception(), QStringLiteral("Splash"));
    }
    // The router goes in as a parameter, which the coroutine frame keeps; a capture would die with
    // the temporary lambda while the task still sleeps.
    fireAndForget(
        [](QPointer<Router> router) -> QCoro::Task<> {
            co_await Clock::instance()->sleep(std::chrono::milliseconds(1500));
            if (router)
                co_await router->navigate(QStringLiteral("/home/"));
        }(router),
        QStringLiteral("Splash"));
}
