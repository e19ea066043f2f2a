#pragma once

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <exception>

namespace test_utils_detail {
// QCoro 0.8's waitFor never leaves its event loop when the task throws, so the failure is caught
// here and rethrown once the loop is done.
template <typename T> QCoro::Task<T> catching(QCoro::Task<T> task, std::exception_ptr &error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
        co_return T{};
    }
}

inline QCoro::Task<> catching(QCoro::Task<> task, std::exception_ptr &error) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace test_utils_detail

// Runs a coroutine to completion on the event loop and returns its result; failures rethrow.
template <typename T> T await(QCoro::Task<T> task) {
    std::exception_ptr error;
    T result = QCoro::waitFor(test_utils_detail::catching(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return result;
}
inline void await(QCoro::Task<> task) {
    std::exception_ptr error;
    QCoro::waitFor(test_utils_detail::catching(std::move(task), error));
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
