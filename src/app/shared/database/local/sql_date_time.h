#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Time stamps are stored as text: ISO 8601 local time without a zone, to the millisecond
// ("2024-03-05T14:07:09.123"). Three more digits would follow for microseconds, but QDateTime
// holds whole milliseconds, so they are always zero and never written. Read them back with
// DateTimeUtils::parseIfNotNull.
namespace SqlDateTime {
QString toText(const QDateTime &dateTime);
// NULL (an invalid QVariant) when absent.
QVariant toValue(const std::optional<QDateTime> &dateTime);
// Absent for NULL, empty or blank text; any other text must be ISO 8601.
std::optional<QDateTime> fromValue(const QVariant &value);
} // namespace SqlDateTime
