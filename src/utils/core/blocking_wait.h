#pragma once

#include <QCoroTask>
#include <exception>
#include <optional>

namespace BlockingWaitDetail {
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
} // namespace BlockingWaitDetail

// Runs a coroutine to completion on a nested event loop and returns its result; a failure is
// rethrown here. Only for code that has no loop of its own yet (start-up) and for tests.
template <typename T> T blockingWait(QCoro::Task<T> task) {
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(BlockingWaitDetail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void blockingWait(QCoro::Task<> task) {
    std::exception_ptr error;
    QCoro::waitFor(BlockingWaitDetail::capture(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}
