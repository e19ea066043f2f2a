#pragma once

#include <QString>
#include <exception>
#include <string>

// The system's own failure: a Portuguese message meant for the user, and the stack where it was
// raised. Its text form is "Exception: " + message, which screens strip before showing it.
class AppException : public std::exception {
public:
    explicit AppException(QString message);

    const QString &message() const { return m_message; }
    const QString &stackTrace() const { return m_stackTrace; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    QString m_stackTrace;
    std::string m_what;
};

// Raised by lookups that find nothing (enumeration values, first elements).
class NoSuchElementError : public AppException {
public:
    explicit NoSuchElementError(QString message = QStringLiteral("No element"))
        : AppException(std::move(message)) {}
};

// Returns the calling thread's current stack, one frame per line, demangled where possible.
QString captureStackTrace(int skipFrames = 1);

// Text form and stack of whatever was thrown: ours, a std::exception, or anything else.
QString errorText(const std::exception_ptr &error);
QString errorStackTrace(const std::exception_ptr &error);
// The stack where `error` was raised or, when it carries none (not one of ours), the current stack
// from the caller of stackOf on, less `skipFrames` more frames: the nearest we know to the cause.
QString stackOf(const std::exception_ptr &error, int skipFrames = 0);
