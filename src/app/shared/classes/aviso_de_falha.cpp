/*
 * Turns the exception of an awaited operation into a value its caller can test, and shows such a
 * failure in the shared error dialog.
 */
#include "aviso_de_falha.h"

#include "app/shared/widgets/dialog_service.h"
#include "utils/core/app_exception.h"

QCoro::Task<Falha> falhaDe(QCoro::Task<> operacao) {
    Falha falha;
    try {
        co_await std::move(operacao);
    } catch (...) {
        falha.erro = std::current_exception();
    }
    co_return falha;
}

QCoro::Task<> mostrarFalha(QString mensagem, Falha falha) {
    QString stack = errorStackTrace(falha.erro);
    // A failure that carries no stack gets the one captured here.
    if (stack.isEmpty())
        stack = captureStackTrace(2);
    co_await DialogService::instance()->showErrorDialog(
        mensagem + QStringLiteral("\nErro: ") + errorText(falha.erro), std::move(stack));
}
