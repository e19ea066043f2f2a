/*
 * Converts time stamps between QDateTime and the text kept in the database, with an absent
 * optional and SQL NULL standing for each other in both directions.
 */
#include "sql_date_time.h"

#include "utils/extensions/date_time_utils.h"

QString SqlDateTime::toText(const QDateTime &dateTime) {
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QVariant SqlDateTime::toValue(const std::optional<QDateTime> &dateTime) {
    return dateTime ? QVariant(toText(*dateTime)) : QVariant();
}

std::optional<QDateTime> SqlDateTime::fromValue(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return DateTimeUtils::parseIfNotNull(value.toString());
}
