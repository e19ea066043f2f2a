#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

// Where failures that nobody else catches end up: background work, event handlers, fire-and-forget
// coroutines. The default sink prints the error and its stack; the program carries on.
class ErrorHandler : public QObject {
    Q_OBJECT
public:
    static ErrorHandler *instance();

    void report(const std::exception_ptr &error, const QString &context = {});
    void report(const QString &text, const QString &stackTrace, const QString &context = {});

signals:
    void errorReported(const QString &text, const QString &stackTrace, const QString &context);
};

// The one printed form of a failure, as one warning: "<context>: <text>" (the text alone without a
// context), then the stack where it was raised (see stackOf) on the lines below.
void printError(const QString &context, const std::exception_ptr &error);
void printError(const QString &context, const QString &text, const QString &stackTrace);

// Starts a task nobody awaits; any failure goes to the error handler instead of vanishing.
void fireAndForget(QCoro::Task<> task, QString context = {});
