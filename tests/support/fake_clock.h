#pragma once

#include "utils/core/clock.h"

#include <QList>
#include <QPointer>

// A clock that moves only when the test says so. While alive it is the process-wide clock.
class FakeClock final : public Clock {
    Q_OBJECT
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    std::unique_ptr<ClockTicker> every(std::chrono::milliseconds interval) override;
    std::unique_ptr<ClockTicker> after(std::chrono::milliseconds delay) override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    // Jumps to a time without firing anything.
    void setNow(const QDateTime &now) { m_now = now; }
    // Moves time forward, firing every tick and ending every sleep that falls due, in time order.
    void advance(std::chrono::milliseconds duration);
    int activeTimers() const;
    // Milliseconds until the next tick or sleep falls due; -1 when nothing waits. Lets a test see
    // that code it cannot observe otherwise has started its wait before moving time.
    qint64 msUntilNextTimer() const;

private:
    friend class FakeTicker;
    QDateTime m_now;
    Clock *m_previous;
    QList<QPointer<class FakeTicker>> m_tickers;
};
