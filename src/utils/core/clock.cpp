/*
 * Provides the process-wide clock, its QTimer-backed tickers and a one-second tick shared among
 * listeners. The caller of every() or after() owns the ticker it gets. The shared tick builds on
 * every(): when a receiver connects, SharedTicker asks its clock for a source and passes that
 * source's ticks on, so an installed test clock drives it too.
 */
#include "clock.h"

#include <QCoroTimer>
#include <QMetaMethod>
#include <QTimer>

namespace {
Clock *g_clock = nullptr;

class TimerTicker final : public ClockTicker {
public:
    TimerTicker(std::chrono::milliseconds interval, bool repeat) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        m_timer.setSingleShot(!repeat);
        connect(&m_timer, &QTimer::timeout, this, &ClockTicker::tick);
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }
    void restart() override { m_timer.start(); }

private:
    QTimer m_timer;
};
} // namespace

// Forwards the ticks of one underlying ticker, created when the first receiver connects and
// released when the last one leaves.
class Clock::SharedTicker final : public ClockTicker {
public:
    SharedTicker(Clock *clock) : ClockTicker(clock), m_clock(clock) {}
    void stop() override { m_source.reset(); }
    void restart() override {
        if (m_source)
            m_source->restart();
    }

protected:
    void connectNotify(const QMetaMethod &signal) override {
        // A source already running serves later receivers as well, so no second one is created.
        if (signal != QMetaMethod::fromSignal(&ClockTicker::tick) || m_source)
            return;
        m_source = m_clock->every(std::chrono::seconds(1));
        connect(m_source.get(), &ClockTicker::tick, this, &ClockTicker::tick);
    }
    // Qt passes an invalid signal when a disconnect is not limited to one signal, so that case has
    // to trigger the check too.
    void disconnectNotify(const QMetaMethod &signal) override {
        // The connection lock is held here, so look again once it has been released.
        if (!signal.isValid() || signal == QMetaMethod::fromSignal(&ClockTicker::tick))
            QMetaObject::invokeMethod(this, &SharedTicker::releaseWhenUnused, Qt::QueuedConnection);
    }

private:
    // A receiver may have connected since this call was queued; dropping the source unchecked
    // would leave it without ticks.
    void releaseWhenUnused() {
        if (!isSignalConnected(QMetaMethod::fromSignal(&ClockTicker::tick)))
            m_source.reset();
    }

    Clock *m_clock;
    std::unique_ptr<ClockTicker> m_source;
};

Clock *Clock::instance() {
    if (!g_clock) {
        static SystemClock systemClock;
        g_clock = &systemClock;
    }
    return g_clock;
}

// Takes no ownership, so the clock must stay alive while installed. Null makes the next instance()
// call return to the system clock.
void Clock::setInstance(Clock *clock) {
    g_clock = clock;
}

ClockTicker *Clock::secondTicker() {
    if (!m_secondTicker)
        m_secondTicker = new SharedTicker(this);
    return m_secondTicker;
}

std::unique_ptr<ClockTicker> SystemClock::every(std::chrono::milliseconds interval) {
    return std::make_unique<TimerTicker>(interval, true);
}

std::unique_ptr<ClockTicker> SystemClock::after(std::chrono::milliseconds delay) {
    return std::make_unique<TimerTicker>(delay, false);
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}
