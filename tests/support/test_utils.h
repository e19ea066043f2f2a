#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <exception>
#include <optional>

namespace TestUtilsDetail {
// QCoro::waitFor never returns when the task throws (its inner coroutine keeps the exception and
// never quits the loop), so the failure is caught here and rethrown after the wait.
template <typename T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr &error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<> capture(QCoro::Task<> task, std::exception_ptr &error) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace TestUtilsDetail

// Runs a coroutine to completion on the event loop and returns its result; failures rethrow.
template <typename T> T await(QCoro::Task<T> task) {
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(TestUtilsDetail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}
inline void await(QCoro::Task<> task) {
    std::exception_ptr error;
    QCoro::waitFor(TestUtilsDetail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// Switches the working directory for the scope of a test (log files, local database).
class ScopedWorkingDir {
public:
    ScopedWorkingDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScopedWorkingDir() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name),
          m_previous(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                     : std::nullopt) {
        apply(value);
    }
    ~ScopedEnv() { apply(m_previous); }

private:
    void apply(const std::optional<QByteArray> &value) {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_previous;
};
