#include "date_time_utils.h"

#include "../core/app_exception.h"
#include "string_extension.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

// The instant a wall-clock time names in the local zone. Qt 6.4 gives an invalid date-time for a
// time the clocks skip and picks either occurrence of a time they repeat, depending on the zone, so
// the offsets in force around it are tried one by one: a skipped time moves forward by the length
// of the gap (02:30 on a day that jumps from 02:00 to 03:00 reads as 03:30) and a repeated time is
// its first occurrence, still on the offset in force before the change.
QDateTime DateTimeUtils::localWallClock(const QDate &date, const QTime &time) {
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const auto offsetAt = [](qint64 msecs) {
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime).offsetFromUtc();
    };
    // No zone changes its offset twice within two days, nor by a day or more.
    constexpr qint64 day = 24LL * 60 * 60 * 1000;
    const int before = offsetAt(wall - day);
    const int after = offsetAt(wall + day);
    for (const int offset : {before, after}) {
        const qint64 instant = wall - offset * 1000LL;
        if (offsetAt(instant) == offset)
            return QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime);
    }
    return QDateTime::fromMSecsSinceEpoch(wall - before * 1000LL, Qt::LocalTime);
}

std::optional<QDateTime> DateTimeUtils::parseIfNotNull(const std::optional<QString> &text) {
    if (isNullOrWhiteSpace(text))
        return std::nullopt;
    return parseIso8601(*text);
}

QDateTime DateTimeUtils::parseIso8601(const QString &text) {
    // Calendar date, optional time with any fraction, optional "Z" or offset; "T" or a space
    // between date and time, extended or basic format.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    auto fail = [&]() -> QDateTime {
        throw AppException(QStringLiteral("Data e hora inválida: \"%1\"").arg(text));
    };
    if (!m.hasMatch())
        return fail();

    const int year = m.captured(1).toInt();
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    int msec = 0;
    if (!m.captured(7).isEmpty()) {
        // Microseconds and beyond are rounded to the millisecond the clock can hold.
        const double fraction = QStringLiteral("0.%1").arg(m.captured(7)).toDouble();
        msec = static_cast<int>(std::lround(fraction * 1000.0));
    }
    if (!date.isValid() || hour > 24 || minute > 59 || second > 59)
        return fail();

    // Hour 24 and a fraction rounded up to 1000 ms carry into the next day or second.
    constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;
    const qint64 msecs = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    const QDate day = date.addDays(msecs / msecsPerDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs % msecsPerDay));

    QDateTime result;
    const QString zone = m.captured(8).trimmed();
    if (zone.isEmpty()) {
        result = localWallClock(day, time);
    } else if (zone.compare(u"z", Qt::CaseInsensitive) == 0) {
        result = QDateTime(day, time, Qt::UTC).toLocalTime();
    } else {
        const int sign = m.captured(9) == u"-" ? -1 : 1;
        const int offsetMinutes = m.captured(10).toInt() * 60 + m.captured(11).toInt();
        result = QDateTime(day, time, Qt::OffsetFromUTC, sign * offsetMinutes * 60).toLocalTime();
    }
    if (!result.isValid())
        return fail();
    return result;
}
