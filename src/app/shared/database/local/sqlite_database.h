#pragma once

#include "sql_row.h"
#include "utils/core/app_exception.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

struct sqlite3;
class SqliteDatabase;

// A failed SQLite call: a Portuguese message for the user, plus SQLite's own text and extended
// result code for diagnostics and for callers that react to one code (a unique key, say).
class SqliteException : public AppException {
public:
    SqliteException(QString message, int extendedCode, QString detail);

    int extendedCode() const { return m_extendedCode; }
    int primaryCode() const { return m_extendedCode & 0xff; }
    // A UNIQUE constraint (2067) or, for a key that is not an INTEGER rowid alias, the PRIMARY KEY
    // (1555): SQLite reports duplicates of a text primary key with the latter.
    bool isUniqueViolation() const { return m_extendedCode == 2067 || m_extendedCode == 1555; }
    // SQLite's own text and the code, e.g. "file is not a database (26)".
    const QString &detail() const { return m_detail; }

private:
    int m_extendedCode;
    QString m_detail;
};

// Steps of a versioned open, run in this order: configure; then, inside one transaction, create
// (user version 0) or upgrade (user version below `version`), after which the user version is
// `version`; then open.
struct SqliteOpenOptions {
    int version = 1;
    std::function<void(SqliteDatabase &)> onConfigure;
    std::function<void(SqliteDatabase &, int version)> onCreate;
    std::function<void(SqliteDatabase &, int oldVersion, int newVersion)> onUpgrade;
    std::function<void(SqliteDatabase &)> onOpen;
};

// One open connection to a database file; closed when destroyed. Every call runs synchronously
// and throws SqliteException on failure.
class SqliteDatabase {
public:
    // Opens the file for reading and writing, creating it when missing. SQLite itself falls back
    // to read-only when the file cannot be written; see isReadOnly().
    static SqliteDatabase open(const QString &path);
    // Opens as above and runs the steps of `options`. Refuses a read-only file and a file whose
    // user version is newer than `options.version`, leaving the file as it was.
    static SqliteDatabase open(const QString &path, const SqliteOpenOptions &options);

    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;
    ~SqliteDatabase();

    const QString &path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    bool isReadOnly() const;
    bool inTransaction() const;

    // Runs SQLite's quick check; a damaged file fails with the corruption message.
    void checkIntegrity();

    int userVersion();
    void setUserVersion(int version);

    // One statement per call; its `?` placeholders take `arguments` in order.
    void execute(const QString &sql, const QVariantList &arguments = {});
    QList<SqlRow> select(const QString &sql, const QVariantList &arguments = {});
    // Returns the new row's rowid.
    qint64 insert(const QString &sql, const QVariantList &arguments = {});
    // Returns the number of rows changed.
    qint64 update(const QString &sql, const QVariantList &arguments = {});

    // The exception for the connection's last error, whose result code was `code`.
    SqliteException error(int code) const;

private:
    SqliteDatabase(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}
    class Statement;

    sqlite3 *m_db = nullptr;
    QString m_path;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless committed, so an exception
// leaves the file as it was.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();

private:
    SqliteDatabase &m_db;
    bool m_done = false;
};

// Statements collected and run together: in their own transaction, or inside the one already
// open (as during the create and upgrade steps).
class SqliteBatch {
public:
    explicit SqliteBatch(SqliteDatabase &db) : m_db(db) {}

    void execute(QString sql, QVariantList arguments = {});
    qsizetype size() const { return m_statements.size(); }
    void commit();

private:
    SqliteDatabase &m_db;
    QList<std::pair<QString, QVariantList>> m_statements;
};
