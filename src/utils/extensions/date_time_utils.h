#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace DateTimeUtils {
// The instant that a wall-clock date and time name in the local zone: a time skipped when the
// clocks go forward moves forward by the gap, a time that happens twice is its first occurrence.
QDateTime localWallClock(const QDate &date, const QTime &time);
// Absent for absent or blank text; otherwise an ISO 8601 date-time in local time. Text that is not
// ISO 8601 throws AppException. Text without a zone is a wall-clock time in the local zone: a time
// skipped when the clocks go forward moves forward by the gap, a time that happens twice when they
// go back is its first occurrence. Text with "Z" or an offset is that instant.
std::optional<QDateTime> parseIfNotNull(const std::optional<QString> &text);
// ISO 8601 parsing as above, for non-blank text.
QDateTime parseIso8601(const QString &text);
} // namespace DateTimeUtils
