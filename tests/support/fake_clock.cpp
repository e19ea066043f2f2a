/*
 * Fires timers and ends sleeps on simulated time, and only from within advance(). every(), after()
 * and sleep() each register a ticker whose holder owns it; the clock keeps guarded pointers, so a
 * destroyed ticker simply drops out. advance() steps from one due time to the next, either
 * emitting the tick or resuming the waiting coroutine.
 */
#include "fake_clock.h"

#include <algorithm>
#include <coroutine>

class FakeTicker final : public ClockTicker {
public:
    FakeTicker(FakeClock *clock, std::chrono::milliseconds interval, bool repeat)
        : m_clock(clock), m_interval(interval), m_due(clock->now().addMSecs(interval.count())),
          m_repeat(repeat) {}
    // advance() looks at this flag again before each firing, so a tick that stops another ticker
    // holds it back even when both are due at the same instant.
    void stop() override { m_active = false; }
    void restart() override {
        if (!m_clock)
            return;
        m_due = m_clock->now().addMSecs(m_interval.count());
        m_active = true;
        // advance() drops tickers that have stopped or fired.
        if (!m_clock->m_tickers.contains(this))
            m_clock->m_tickers.append(this);
    }

    QPointer<FakeClock> m_clock;
    std::chrono::milliseconds m_interval;
    QDateTime m_due;
    bool m_repeat;
    bool m_active = true;
    std::coroutine_handle<> m_sleeper;
};

namespace {
// Resumes the sleeping coroutine right inside advance(), so a test sees its effects at once.
struct SleepAwaiter {
    FakeTicker *ticker;
    // Even a zero sleep suspends and waits for an advance(); advance(0) is enough to end it.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { ticker->m_sleeper = handle; }
    void await_resume() const noexcept {}
};
} // namespace

FakeClock::FakeClock(QDateTime now) : m_now(std::move(now)), m_previous(Clock::instance()) {
    Clock::setInstance(this);
}

// Nested fake clocks must go in reverse order of creation, as each puts back the one it found.
FakeClock::~FakeClock() {
    Clock::setInstance(m_previous);
}

std::unique_ptr<ClockTicker> FakeClock::every(std::chrono::milliseconds interval) {
    auto ticker = std::make_unique<FakeTicker>(this, interval, true);
    m_tickers.append(ticker.get());
    return ticker;
}

std::unique_ptr<ClockTicker> FakeClock::after(std::chrono::milliseconds delay) {
    auto ticker = std::make_unique<FakeTicker>(this, delay, false);
    m_tickers.append(ticker.get());
    return ticker;
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration) {
    auto ticker = std::make_unique<FakeTicker>(this, duration, false);
    m_tickers.append(ticker.get());
    co_await SleepAwaiter{ticker.get()};
}

int FakeClock::activeTimers() const {
    return int(std::count_if(m_tickers.cbegin(), m_tickers.cend(),
                             [](const auto &t) { return t && t->m_active; }));
}

qint64 FakeClock::msUntilNextTimer() const {
    qint64 next = -1;
    for (const auto &t : m_tickers) {
        if (t && t->m_active) {
            const qint64 left = m_now.msecsTo(t->m_due);
            if (next < 0 || left < next)
                next = left;
        }
    }
    return next;
}

void FakeClock::advance(std::chrono::milliseconds duration) {
    const QDateTime target = m_now.addMSecs(duration.count());
    for (;;) {
        m_tickers.removeIf([](const QPointer<FakeTicker> &t) { return !t || !t->m_active; });
        FakeTicker *next = nullptr;
        for (const auto &t : std::as_const(m_tickers)) {
            // The strict comparison gives a tie to the ticker listed first.
            if (t->m_due <= target && (!next || t->m_due < next->m_due))
                next = t;
        }
        if (!next)
            break;
        // Handlers read their own due time from now(), not the target: under advance(2500) a fresh
        // 1000 ms repeating ticker fires at 1000 and 2000, then has 500 left.
        m_now = next->m_due;
        if (next->m_repeat) {
            // Rearmed before the tick, because the handler may stop, restart or destroy the
            // ticker.
            next->m_due = next->m_due.addMSecs(next->m_interval.count());
            emit next->tick();
        } else {
            // Cleared first, so that a restart() from the handler stays in force.
            next->m_active = false;
            // A sleep's ticker dies with the sleeping coroutine, so nothing may follow its resume.
            if (auto sleeper = std::exchange(next->m_sleeper, {}))
                sleeper.resume();
            else
                emit next->tick();
        }
    }
    m_now = target;
}
