/*
 * Asks for dialogs by emitting a DialogRequest and waiting until it is finished. The show methods,
 * called directly or through the QML wrappers, all go through present, which owns the request and
 * returns its answer. C++ and QML share one instance, so both reach the same listeners. A toast is
 * a plain signal with no answer.
 */
#include "dialog_service.h"

#include "dialog_request.h"
#include "utils/core/app_exception.h"

#include <QCoroQml>
#include <QCoroSignal>
#include <QDebug>
#include <QMetaMethod>
#include <QQmlEngine>
#include <memory>

const QString DialogService::fullScreenHint =
    QStringLiteral("Pressione F11 para sair do modo tela cheia");

DialogService *DialogService::instance() {
    // Never deleted, so no destructor runs for it at exit.
    static DialogService *service = new DialogService;
    return service;
}

DialogService *DialogService::create(QQmlEngine *, QJSEngine *) {
    // The invokables hand QmlTasks to QML; registering twice is harmless.
    QCoro::Qml::registerTypes();
    DialogService *service = instance();
    // Otherwise the engine would own the singleton and delete it on shutdown while instance()
    // still returns it.
    QQmlEngine::setObjectOwnership(service, QQmlEngine::CppOwnership);
    return service;
}

namespace {
// The answer arrives from inside the request's own signal, with QML still holding it.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

QCoro::Task<bool> DialogService::present(DialogRequest *request) {
    // Releases the request on every way out, including an exception.
    std::unique_ptr<DialogRequest, DeleteLater> owned(request);
    // Keeps the QML garbage collector from deleting the parentless request during the wait.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    // With no listener nobody would call finish() and the wait would never end, so the answer is
    // no at once.
    if (!isSignalConnected(QMetaMethod::fromSignal(&DialogService::requested))) {
        qWarning().noquote() << "Nenhum DialogHost para exibir o diálogo:" << request->message();
        co_return false;
    }
    emit requested(request);
    // A listener may answer before we get to wait.
    if (!request->isFinished())
        co_await qCoro(request, &DialogRequest::finished);
    co_return request->result();
}

QCoro::Task<> DialogService::showErrorDialog(QString message, QString stackTrace) {
    // The stack trace goes only to the log; the dialog gets just the message.
    qInfo().noquote() << message;
    if (!stackTrace.isEmpty())
        qInfo().noquote() << stackTrace;
    co_await present(new DialogRequest(DialogRequest::Error, std::move(message)));
}

QCoro::Task<> DialogService::showErrorDialog(std::exception_ptr error) {
    co_await showErrorDialog(errorText(error), stackOf(error));
}

QCoro::Task<> DialogService::showSuccessDialog(QString message) {
    co_await present(new DialogRequest(DialogRequest::Success, std::move(message)));
}

// The strings are taken by value, so the coroutine owns them however long the dialog stays open.
QCoro::Task<bool> DialogService::showConfirmBottomSheet(QString message, QString confirmText) {
    co_return co_await present(
        new DialogRequest(DialogRequest::Confirm, std::move(message), std::move(confirmText)));
}

void DialogService::showToast() {
    emit toastRequested(fullScreenHint);
}

// QML cannot await a QCoro::Task, so the result is converted to a QmlTask. The referenced strings
// are copied into the coroutine's parameters and need not outlive this call.
QCoro::QmlTask DialogService::errorDialog(const QString &message, const QString &stackTrace) {
    return showErrorDialog(message, stackTrace);
}

QCoro::QmlTask DialogService::successDialog(const QString &message) {
    return showSuccessDialog(message);
}

QCoro::QmlTask DialogService::confirmBottomSheet(const QString &message,
                                                 const QString &confirmText) {
    return showConfirmBottomSheet(message, confirmText);
}
