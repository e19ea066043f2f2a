#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <chrono>
#include <memory>

// A periodic tick, or a single one (Clock::after); stops when destroyed.
class ClockTicker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void stop() = 0;
    // Counts a whole interval again from now, also once stopped or after a single tick fired:
    // a time-out that any activity pushes back.
    virtual void restart() = 0;

signals:
    void tick();
};

// "Now" and every timer of the system come from here, so tests can move time instead of sleeping.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process-wide clock: the system clock unless a test installed another one.
    static Clock *instance();
    static void setInstance(Clock *clock);

    virtual QDateTime now() const = 0;
    virtual std::unique_ptr<ClockTicker> every(std::chrono::milliseconds interval) = 0;
    // Ticks once, `delay` from now. Unlike sleep(), it can be stopped or pushed back.
    virtual std::unique_ptr<ClockTicker> after(std::chrono::milliseconds delay) = 0;
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;

    // One shared one-second tick for everything that shows elapsed time; runs only while someone
    // listens to it.
    ClockTicker *secondTicker();

private:
    class SharedTicker;
    SharedTicker *m_secondTicker = nullptr;
};

class SystemClock final : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<ClockTicker> every(std::chrono::milliseconds interval) override;
    std::unique_ptr<ClockTicker> after(std::chrono::milliseconds delay) override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
};
