#pragma once

#include "sqlite_database.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <map>

// One table's share of the local file's schema, supplied by the module that owns the table.
struct LocalTableSchema {
    using Step = std::function<void(SqliteBatch &batch)>;

    // Adds the statements that create the table as the newest version has it.
    Step create;
    // What a file made by an older version needs, keyed by the version each step brings it to.
    std::map<int, Step> upgrades;
};

// Opens the local database file and hands out the one connection the whole process shares.
class DatabaseLocal {
public:
    static QString defaultFileName() { return QStringLiteral("tavrik.db"); }
    // "<working directory>/data", resolved when called.
    static QString defaultDirectory();

    // The tables of the file, created and upgraded in this order. Start-up hands them over before
    // the first open; opening without any is refused, so no file is ever made without its tables.
    static void setTables(QList<LocalTableSchema> tables);
    // The file's schema version: the newest version any table's upgrade reaches, 1 without any.
    static int currentVersion();

    explicit DatabaseLocal(QString fileName = defaultFileName(), int version = currentVersion());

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
