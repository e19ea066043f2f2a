#pragma once

#include <coroutine>
#include <deque>
#include <utility>

// A lock for coroutines on one event loop: `auto locker = co_await mutex.lock();` suspends while
// another coroutine holds it and resumes waiters in arrival order. Not for threads.
class AsyncMutex {
public:
    class Locker {
    public:
        explicit Locker(AsyncMutex *mutex) : m_mutex(mutex) {}
        Locker(Locker &&other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;
        Locker &operator=(Locker &&) = delete;
        ~Locker() {
            if (m_mutex)
                m_mutex->unlock();
        }

    private:
        AsyncMutex *m_mutex;
    };

    class LockAwaiter {
    public:
        explicit LockAwaiter(AsyncMutex *mutex) : m_mutex(mutex) {}
        bool await_ready() noexcept {
            if (m_mutex->m_locked)
                return false;
            m_mutex->m_locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { m_mutex->m_waiters.push_back(waiter); }
        Locker await_resume() noexcept { return Locker(m_mutex); }

    private:
        AsyncMutex *m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    LockAwaiter lock() { return LockAwaiter(this); }
    bool isLocked() const { return m_locked; }

private:
    void unlock() {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        // Ownership passes straight to the next waiter, so nobody can slip in between.
        const std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        next.resume();
    }

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
