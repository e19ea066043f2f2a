#pragma once

#include <QString>
#include <optional>

// Daily error logs of the order sources, under "<working directory>/logs/".
namespace LogUtils {
// Appends one entry to today's "log_dd-MM-yy.txt". `connectionOpen` is given when the failure
// concerns a database connection. File-system failures throw AppException.
void saveLog(const QString &error, const QString &stackTrace,
             std::optional<bool> connectionOpen = std::nullopt);
// The same for callers that are already reporting a failure: a log that cannot be written is
// printed on the console instead, with why, and nothing is thrown.
void saveLogOrPrint(const QString &error, const QString &stackTrace,
                    std::optional<bool> connectionOpen = std::nullopt) noexcept;
// Deletes "log_" files last modified more than ten whole days ago. Throws when there is no log
// directory yet; a file that cannot be deleted is reported on the console and skipped.
void deleteOldLogs();
// "<working directory>/logs/", with the trailing separator.
QString _loadLogsPath();
} // namespace LogUtils
