#include "date_time_extension.h"

#include "../core/app_exception.h"
#include "../core/clock.h"
#include "string_extension.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

std::chrono::milliseconds DateTimeExtension::elapsedTime(const QDateTime &dateTime) {
    return std::chrono::milliseconds(dateTime.msecsTo(Clock::instance()->now()));
}

QString DateTimeExtension::formatted(const QDateTime &dateTime) {
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    return ptBr.toString(dateTime, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString DateTimeExtension::formattedOnlyShortDate(const QDateTime &dateTime) {
    return dateTime.toString(QStringLiteral("dd/MM/yy"));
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

    QDateTime result;
    const QString zone = m.captured(8).trimmed();
    if (zone.isEmpty()) {
        result = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    } else if (zone.compare(u"z", Qt::CaseInsensitive) == 0) {
        result = QDateTime(date, QTime(0, 0), Qt::UTC);
    } else {
        const int sign = m.captured(9) == u"-" ? -1 : 1;
        const int offsetMinutes = m.captured(10).toInt() * 60 + m.captured(11).toInt();
        result = QDateTime(date, QTime(0, 0), Qt::OffsetFromUTC, sign * offsetMinutes * 60);
    }
    // Adding the time as an offset lets 24:00 and a rounded-up 999.9 ms roll over correctly.
    result = result.addMSecs(((hour * 60LL + minute) * 60 + second) * 1000 + msec);
    if (!result.isValid())
        return fail();
    return result.toLocalTime();
}
