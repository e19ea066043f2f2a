/*
 * Funnels failures into a printed warning and the errorReported signal. An exception is first
 * reduced to its text and stack, then takes the same path as a plain text report. fireAndForget()
 * ties coroutines to this: it wraps the task in guarded(), whose catch reports what the task
 * throws.
 */
#include "error_handler.h"

#include "app_exception.h"

#include <QDebug>

ErrorHandler *ErrorHandler::instance() {
    static ErrorHandler handler;
    return &handler;
}

void ErrorHandler::report(const std::exception_ptr &error, const QString &context) {
    report(errorText(error), stackOf(error, 1), context);
}

void ErrorHandler::report(const QString &text, const QString &stackTrace, const QString &context) {
    printError(context, text, stackTrace);
    emit errorReported(text, stackTrace, context);
}

void printError(const QString &context, const std::exception_ptr &error) {
    printError(context, errorText(error), stackOf(error, 1));
}

void printError(const QString &context, const QString &text, const QString &stackTrace) {
    const QString label = context.isEmpty() ? text : context + QStringLiteral(": ") + text;
    qWarning().noquote() << label + u'\n' + stackTrace;
}

namespace {
// Both parameters are taken by value because the coroutine frame must own them after
// fireAndForget() has returned.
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
