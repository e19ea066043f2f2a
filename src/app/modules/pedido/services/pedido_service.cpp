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

QCoro::Task<> monitorar(QCoro::Task<std::shared_ptr<PedidoHub>> aguardarHub,
                        std::function<QCoro::Task<>(PedidoHub &)> operacao) {
    const std::shared_ptr<PedidoHub> hub = co_await std::move(aguardarHub);
    co_await operacao(*hub);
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
    if (m_hub) {
        const QPointer<PedidoService> servico(this);
        m_hub->setOnStatusConexao([servico](StatusConexaoEnum::Value status) {
            if (servico && servico->m_reportar)
                servico->m_reportar(status);
        });
    }
    m_falha = falha;
    m_pronto = true;
    emit prontoChanged();
}

void PedidoService::acompanharConexao(PedidoHub::OnStatusConexao reportar,
                                      ConsultarStatusConexao consultar) {
    m_reportar = std::move(reportar);
    m_consultar = std::move(consultar);
}

QCoro::Task<std::shared_ptr<PedidoHub>> PedidoService::_aguardarHub() {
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

void PedidoService::_validaStatusConexao() const {
    if (!m_consultar || m_consultar() != StatusConexaoEnum::conectado)
        throw AppException(QStringLiteral("Você precisa estar conectado para realizar esta ação."));
}

QCoro::Task<QList<PedidoEntity>> PedidoService::buscarPedidosAPI(VinculacaoEntity vinculacao) {
    const std::shared_ptr<PedidoHub> hub = co_await _aguardarHub();
    co_return co_await hub->getAll(std::move(vinculacao));
}

QCoro::Task<> PedidoService::monitorarPedidos(PedidoHub::OnPedidosAlterados onPedidosAlterados,
                                              PedidoHub::OnReconectado onReconectado,
                                              PedidoHub::OnPedidoRemovido onPedidoRemovido,
                                              VinculacaoEntity vinculacao) {
    return monitorar(_aguardarHub(), [=](PedidoHub &hub) {
        return hub.monitorarPedidos(onPedidosAlterados, onReconectado, onPedidoRemovido,
                                    vinculacao);
    });
}

QCoro::Task<> PedidoService::monitorarVinculo(PedidoHub::OnDesvinculado onDesvinculado,
                                              VinculacaoEntity vinculacao) {
    return monitorar(_aguardarHub(), [=](PedidoHub &hub) {
        return hub.monitorarVinculo(onDesvinculado, vinculacao);
    });
}

QCoro::Task<> PedidoService::alterarStatusProducao(QString codigoPedido,
                                                   std::optional<QDateTime> dataHoraFinalizacao,
                                                   QString idPedidoExterno,
                                                   QString idPontoImpressao,
                                                   StatusPedidoEnum status) {
    _validaStatusConexao();
    if (status != StatusPedidoEnum::finalizado)
        dataHoraFinalizacao.reset();
    const std::shared_ptr<PedidoHub> hub = co_await _aguardarHub();
    co_await hub->alterarStatusProducao(std::move(codigoPedido), std::move(dataHoraFinalizacao),
                                        std::move(idPedidoExterno), std::move(idPontoImpressao),
                                        status);
}

QCoro::Task<> PedidoService::alterarStatusItens(std::optional<QDateTime> dataHoraFinalizacao,
                                                QList<ItemPedidoEntity> itens,
                                                StatusPedidoEnum status) {
    _validaStatusConexao();
    if (status != StatusPedidoEnum::finalizado)
        dataHoraFinalizacao.reset();
    const std::shared_ptr<PedidoHub> hub = co_await _aguardarHub();
    co_await hub->alterarStatusItens(std::move(dataHoraFinalizacao), std::move(itens), status);
}

QCoro::Task<> PedidoService::dispose() {
    if (m_disposed)
        co_return;
    m_disposed = true;
    m_reportar = {};
    m_consultar = {};
    if (!m_pronto) {
        m_pronto = true;
        emit prontoChanged();
    }
    if (m_hub)
        co_await liberar(m_hub);
}
