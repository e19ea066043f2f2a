#include "pedido_service.h"

#include "app/framework/injector.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <QCoroSignal>
#include <QPointer>

namespace {
// Holds the source for as long as its release runs.
QCoro::Task<> liberar(std::shared_ptr<PedidoHub> hub) {
    co_await hub->dispose();
}
} // namespace

PedidoService::PedidoService(CriarHub criarHub, QObject *parent) : QObject(parent) {
    fireAndForget(_iniciar(std::move(criarHub)), QStringLiteral("Fonte de pedidos"));
}

PedidoService::~PedidoService() = default;

std::shared_ptr<PedidoService> PedidoService::create(Injector &injector) {
    // Called at once by the constructor, while the container is at hand.
    return std::make_shared<PedidoService>(
        [&injector] { return PedidoHub::newInstance(injector); });
}

QCoro::Task<> PedidoService::_iniciar(CriarHub criarHub) {
    const LifeGuard vivo(this);
    std::shared_ptr<PedidoHub> hub;
    std::exception_ptr falha;
    try {
        hub = co_await criarHub();
        if (!hub)
            throw AppException(QStringLiteral("Aplicativo não suportado."));
    } catch (...) {
        falha = std::current_exception();
    }
    if (!vivo || m_disposed) {
        // Nobody will use it: release it at once instead of leaving its connections open.
        if (hub)
            co_await liberar(std::move(hub));
        co_return;
    }
    m_hub = std::move(hub);
    m_falha = falha;
    m_pronto = true;
    emit prontoChanged();
}

QCoro::Task<std::shared_ptr<PedidoHub>> PedidoService::fonte() {
    const LifeGuard vivo(this);
    // dispose() settles the wait too, so it never outlasts the service's use.
    if (!m_pronto)
        co_await qCoro(this, &PedidoService::prontoChanged);
    if (!vivo || (m_disposed && !m_hub))
        throw AppException(QStringLiteral("A fonte de pedidos foi encerrada."));
    if (m_falha)
        std::rethrow_exception(m_falha);
    // A copy: QCoro moves from a non-const lvalue handed to co_return.
    co_return std::shared_ptr<PedidoHub>(m_hub);
}

QCoro::Task<> PedidoService::dispose() {
    if (m_disposed)
        co_return;
    m_disposed = true;
    if (!m_pronto) {
        m_pronto = true;
        emit prontoChanged();
    }
    if (m_hub)
        co_await liberar(m_hub);
}
