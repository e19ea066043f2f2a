// The ISO 8601 reader of stored time stamps (DateTimeUtils::parseIfNotNull), fed the text of a
// database field. Checks: only AppException for text it refuses; blank text is absent; what it
// reads, written back as the local database writes it (local time, no zone), reads again to the
// same text; written with its offset, it reads to the same instant.
#include "fuzz_support.h"
#include "utils/core/app_exception.h"
#include "utils/extensions/date_time_utils.h"

#include <optional>

namespace {
QString storedText(const QDateTime &dateTime) {
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString withOffset(const QDateTime &dateTime) {
    const int offset = dateTime.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return storedText(dateTime) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QDateTime readBack(const QString &text, const char *what) {
    try {
        return DateTimeUtils::parseIso8601(text);
    } catch (const AppException &e) {
        Fuzz::fail(what, text + QStringLiteral(" -> ") + e.message());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = Fuzz::text(data, size);
    std::optional<QDateTime> read;
    try {
        read = DateTimeUtils::parseIfNotNull(text);
    } catch (const AppException &) {
        return 0;
    }
    if (!read) {
        Fuzz::check(text.trimmed().isEmpty(), "absent only for blank text", text);
        return 0;
    }
    Fuzz::check(read->isValid(), "a valid date-time", text);

    const QString stored = storedText(*read);
    const QDateTime again = readBack(stored, "the stored form reads back");
    Fuzz::check(storedText(again) == stored, "the stored form is stable",
                text + QStringLiteral(" -> ") + stored + QStringLiteral(" -> ") +
                    storedText(again));

    // Offsets of whole minutes only: local mean time (before 1914 here) has seconds in its offset,
    // which ISO 8601 cannot write.
    if (read->offsetFromUtc() % 60 != 0)
        return 0;
    const QString exact = withOffset(*read);
    Fuzz::check(readBack(exact, "the form with offset reads back") == *read,
                "the form with offset keeps the instant", text + QStringLiteral(" -> ") + exact);
    return 0;
}
