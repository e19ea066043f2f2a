#include "vinculacao_route_guard.h"

#include "utils/core/error_handler.h"

VinculacaoRouteGuard::VinculacaoRouteGuard(std::shared_ptr<IVinculacaoService> vinculacaoService)
    : RouteGuard(QStringLiteral("/vinculacao/")),
      m_vinculacaoService(std::move(vinculacaoService)) {}

QCoro::Task<bool> VinculacaoRouteGuard::canActivate(QString) {
    // Keeps the service alive even if the guard goes away while the read is pending.
    const std::shared_ptr<IVinculacaoService> service = m_vinculacaoService;
    try {
        const std::optional<VinculacaoEntity> vinculacao = co_await service->getFirst();
        co_return vinculacao.has_value();
    } catch (...) {
        printError({}, std::current_exception());
        co_return false;
    }
}
