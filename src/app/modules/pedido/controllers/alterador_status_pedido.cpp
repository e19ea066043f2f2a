/*
 * Turns an awaitable status write into a request answered by a signal. The public call starts a
 * coroutine that awaits the subclass's alterarStatusProducao, then emits the success or hands the
 * exception to informarFalha.
 */
#include "alterador_status_pedido.h"

#include "app/shared/widgets/error_text.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

AlteradorStatusPedido::Falha AlteradorStatusPedido::falhaDe(const std::exception_ptr &erro) {
    return {ErrorText::clean(errorText(erro)), stackOf(erro, 1)};
}

void AlteradorStatusPedido::solicitarStatusProducao(QObject *solicitante, PedidoStore *pedido,
                                                    StatusPedidoEnum status) {
    fireAndForget(_solicitarStatusProducao(solicitante, pedido, status),
                  QStringLiteral("Alterar pedido"));
}

// The pointers are taken by value as QPointer, so they live in the coroutine and turn null if the
// screen or the order is deleted during the write.
QCoro::Task<> AlteradorStatusPedido::_solicitarStatusProducao(QPointer<QObject> solicitante,
                                                              QPointer<PedidoStore> pedido,
                                                              StatusPedidoEnum status) {
    const LifeGuard vivo(this);
    try {
        co_await alterarStatusProducao(pedido, status);
    } catch (...) {
        // informarFalha emits from this object, so once it is gone the failure can only be logged.
        if (vivo)
            informarFalha(solicitante, std::current_exception());
        else
            printError(QStringLiteral("Alterar pedido"), std::current_exception());
        co_return;
    }
    // The order may have been deleted by now, in which case the signal carries a null one.
    if (vivo && solicitante)
        emit statusProducaoAlterado(solicitante, pedido, status);
}

void AlteradorStatusPedido::informarFalha(const QPointer<QObject> &solicitante,
                                          const std::exception_ptr &erro) {
    if (!solicitante) {
        printError(QStringLiteral("Alterar pedido"), erro);
        return;
    }
    const Falha falha = falhaDe(erro);
    emit falhaAlteracao(solicitante, falha.mensagem, falha.pilha);
}
