/*
 * Formats date-times for display and measures the time elapsed since one, taking "now" from the
 * installed Clock so that a replaced clock governs the result too.
 */
#include "date_time_extension.h"

#include "../core/clock.h"

#include <QLocale>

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
