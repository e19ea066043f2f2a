#pragma once

#include <coroutine>
#include <deque>
#include <utility>

// At most `count` holders at once for coroutines on one event loop:
// `auto vaga = co_await semaphore.acquire();` suspends while every slot is taken and resumes
// waiters in arrival order. Not for threads.
class AsyncSemaphore {
public:
    class Locker {
    public:
        explicit Locker(AsyncSemaphore *semaphore) : m_semaphore(semaphore) {}
        Locker(Locker &&other) noexcept : m_semaphore(std::exchange(other.m_semaphore, nullptr)) {}
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;
        Locker &operator=(Locker &&) = delete;
        ~Locker() {
            if (m_semaphore)
                m_semaphore->release();
        }

    private:
        AsyncSemaphore *m_semaphore;
    };

    class Awaiter {
    public:
        explicit Awaiter(AsyncSemaphore *semaphore) : m_semaphore(semaphore) {}
        bool await_ready() noexcept {
            if (m_semaphore->m_free == 0)
                return false;
            --m_semaphore->m_free;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) {
            m_semaphore->m_waiters.push_back(waiter);
        }
        Locker await_resume() noexcept { return Locker(m_semaphore); }

    private:
        AsyncSemaphore *m_semaphore;
    };

    explicit AsyncSemaphore(int count) : m_free(count) {}
    AsyncSemaphore(const AsyncSemaphore &) = delete;
    AsyncSemaphore &operator=(const AsyncSemaphore &) = delete;

    Awaiter acquire() { return Awaiter(this); }
    int available() const { return m_free; }

private:
    void release() {
        if (m_waiters.empty()) {
            ++m_free;
            return;
        }
        // The slot passes straight to the next waiter, so nobody can slip in between.
        const std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        next.resume();
    }

    int m_free;
    std::deque<std::coroutine_handle<>> m_waiters;
};

// One holder at a time: `auto locker = co_await mutex.lock();`.
class AsyncMutex : public AsyncSemaphore {
public:
    AsyncMutex() : AsyncSemaphore(1) {}
    Awaiter lock() { return acquire(); }
    bool isLocked() const { return available() == 0; }
};
