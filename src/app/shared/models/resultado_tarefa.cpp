/*
 * Turns the end of a task, normal or by exception, into a value that QML can read.
 */
#include "resultado_tarefa.h"

#include "app/shared/widgets/error_text.h"
#include "utils/core/app_exception.h"

ResultadoTarefa ResultadoTarefa::sucesso(QVariant valor) {
    ResultadoTarefa resultado;
    resultado.m_valor = std::move(valor);
    return resultado;
}

// `erro` must not be null, since rethrowing a null pointer is undefined. Rethrowing is how the
// exception's type is found: the kind starts as Inesperado and becomes Aplicacao only for an
// AppException.
ResultadoTarefa ResultadoTarefa::falha(const std::exception_ptr &erro) {
    ResultadoTarefa resultado;
    resultado.m_tipo = Tipo::Inesperado;
    try {
        std::rethrow_exception(erro);
    } catch (const AppException &) {
        resultado.m_tipo = Tipo::Aplicacao;
    } catch (...) {
    }
    resultado.m_mensagem = ErrorText::clean(errorText(erro));
    resultado.m_pilha = stackOf(erro, 1);
    return resultado;
}

QCoro::Task<ResultadoTarefa> comoResultado(QCoro::Task<> tarefa) {
    try {
        co_await std::move(tarefa);
    } catch (...) {
        co_return ResultadoTarefa::falha(std::current_exception());
    }
    co_return ResultadoTarefa::sucesso();
}
