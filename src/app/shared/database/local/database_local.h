#pragma once

#include "sqlite_database.h"

#include <QCoroTask>
#include <QString>

// Opens the local database file and hands out the one connection the whole process shares.
class DatabaseLocal {
public:
    static constexpr int currentVersion = 2;
    static QString defaultFileName() { return QStringLiteral("tavrik.db"); }
    // "<working directory>/data", resolved when called.
    static QString defaultDirectory();

    explicit DatabaseLocal(QString fileName = defaultFileName(), int version = currentVersion);

    // Opens the file on the first call (creating or upgrading its schema) and returns the shared
    // connection on every call. A file that cannot be used (corrupt, locked, read-only, from a
    // newer version) fails with an AppException whose message says why; the failure is printed.
    QCoro::Task<SqliteDatabase *> getDb();
    // The file's full path; creates its directory first.
    QString getPath() const;

    // Closes the shared connection so a test can start over in another working directory.
    static void closeForTests();

private:
    QString m_fileName;
    int m_version;
};
