#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>

namespace DateTimeExtension {
// From the date-time to now (positive for the past).
std::chrono::milliseconds elapsedTime(const QDateTime &dateTime);
// dd/MM/yyyy HH:mm, as pt_BR writes it.
QString formatted(const QDateTime &dateTime);
// dd/MM/yy.
QString formattedOnlyShortDate(const QDateTime &dateTime);
} // namespace DateTimeExtension
