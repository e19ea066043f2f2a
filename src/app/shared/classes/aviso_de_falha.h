#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>

// Failures of what a tap started end on the screen, not only on the console: the screens await
// the operation through falhaDe and, when it failed, show it with mostrarFalha.

// What an operation threw; empty when it ended well. (A task cannot yield an exception_ptr
// itself: QCoro keeps its own failure in the same slot.)
struct Falha {
    std::exception_ptr erro;
    explicit operator bool() const { return erro != nullptr; }
};

QCoro::Task<Falha> falhaDe(QCoro::Task<> operacao);

// "Ops!" with `mensagem`, "\nErro: " and the failure's text (the dialog drops "Exception: "),
// and its stack on the console. Completes when the dialog closes.
QCoro::Task<> mostrarFalha(QString mensagem, Falha falha);
