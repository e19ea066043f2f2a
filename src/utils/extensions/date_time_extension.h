#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

namespace DateTimeExtension {
// From the date-time to now (positive for the past).
std::chrono::milliseconds elapsedTime(const QDateTime &dateTime);
// dd/MM/yyyy HH:mm, as pt_BR writes it.
QString formatted(const QDateTime &dateTime);
// dd/MM/yy.
QString formattedOnlyShortDate(const QDateTime &dateTime);
} // namespace DateTimeExtension

namespace DateTimeUtils {
// Absent for absent or blank text; otherwise an ISO 8601 date-time in local time. Text that is not
// ISO 8601 throws AppException.
std::optional<QDateTime> parseIfNotNull(const std::optional<QString> &text);
// ISO 8601 parsing as above, for non-blank text.
QDateTime parseIso8601(const QString &text);
} // namespace DateTimeUtils
