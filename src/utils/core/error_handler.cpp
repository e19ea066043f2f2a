#include "error_handler.h"

#include "app_exception.h"

#include <QDebug>

ErrorHandler *ErrorHandler::instance() {
    static ErrorHandler handler;
    return &handler;
}

void ErrorHandler::report(const std::exception_ptr &error, const QString &context) {
    QString stack = errorStackTrace(error);
    if (stack.isEmpty())
        stack = captureStackTrace(2);
    report(errorText(error), stack, context);
}

void ErrorHandler::report(const QString &text, const QString &stackTrace, const QString &context) {
    const QString label = context.isEmpty() ? text : context + QStringLiteral(": ") + text;
    qWarning().noquote() << label << '\n' << stackTrace;
    emit errorReported(text, stackTrace, context);
}

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QString context) {
    try {
        co_await std::move(task);
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception(), context);
    }
}
} // namespace

void fireAndForget(QCoro::Task<> task, QString context) {
    // The wrapper task is detached: QCoro keeps the coroutine frame alive until it completes.
    guarded(std::move(task), std::move(context));
}
