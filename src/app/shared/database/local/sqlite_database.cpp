/*
 * Runs SQL on one SQLite connection through short-lived prepared statements and turns failing
 * result codes into exceptions with a Portuguese message. execute and select prepare, bind and
 * step a Statement; insert and update go through execute and then ask the connection for the rowid
 * or the change count. The versioned open builds on these: it configures, refuses a read-only
 * file, creates or upgrades the schema inside one transaction and returns the connection.
 * SqliteBatch queues statements and runs them in the transaction already open or in one of its
 * own.
 */
#include "sqlite_database.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

namespace {
// What the user reads; SQLite's own text goes to the detail.
QString messageFor(int primaryCode, const QString &path, const QString &sqliteText) {
    const QString file = QDir::toNativeSeparators(path);
    // Takes the primary code, the low byte of an extended one: 2067 & 0xff is 19, which has no
    // case here and so gets the default text.
    switch (primaryCode) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("O arquivo do banco de dados local está corrompido ou não é um banco "
                              "de dados válido (%1).")
            .arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("O banco de dados local está bloqueado por outro processo (%1). "
                              "Feche o outro programa e tente novamente.")
            .arg(file);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("O banco de dados local não pode ser gravado (%1). Verifique as "
                              "permissões do arquivo e da pasta.")
            .arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Não foi possível abrir o banco de dados local (%1). Verifique se "
                              "a pasta existe e pode ser gravada.")
            .arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Não há espaço em disco para gravar o banco de dados local (%1).")
            .arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Erro de leitura ou gravação no banco de dados local (%1).")
            .arg(file);
    default:
        // Only this branch shows SQLite's text, so a caller that passes an empty one must use a
        // code with a case above.
        return QStringLiteral("Erro no banco de dados local: %1").arg(sqliteText);
    }
}

// SQLite compiles the first statement and leaves the tail at what follows it. "SELECT 1; " leaves
// a blank and passes; "SELECT 1; SELECT 2" leaves more SQL and is refused, as is a comment after
// the semicolon.
bool onlyWhiteSpaceOrSemicolons(const char *text) {
    for (; text && *text; ++text) {
        if (*text != ';' && *text != ' ' && *text != '\n' && *text != '\r' && *text != '\t')
            return false;
    }
    return true;
}
} // namespace

SqliteException::SqliteException(QString message, int extendedCode, QString detail)
    : AppException(std::move(message)), m_extendedCode(extendedCode), m_detail(std::move(detail)) {}

// A prepared statement with its arguments bound; finalized when destroyed.
class SqliteDatabase::Statement {
public:
    Statement(const SqliteDatabase &db, const QString &sql, const QVariantList &arguments)
        : m_db(db) {
        // tail will point into this buffer, so it has to live until the tail has been checked.
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        sqlite3_stmt *statement = nullptr;
        const int rc =
            sqlite3_prepare_v2(db.m_db, utf8.constData(), int(utf8.size()), &statement, &tail);
        // Owned before any check can throw: a constructor that throws still destroys its finished
        // members, which finalizes the statement.
        m_statement.reset(statement);
        if (rc != SQLITE_OK)
            throw db.error(rc);
        // Empty or comment-only SQL prepares without an error but gives no statement, hence the
        // null test.
        if (!m_statement || !onlyWhiteSpaceOrSemicolons(tail))
            throw AppException(QStringLiteral("Uma instrução SQL por chamada: ") + sql);
        // SQLite runs an unbound placeholder as NULL without complaint, so a missing argument has
        // to be caught here.
        if (sqlite3_bind_parameter_count(statement) != arguments.size())
            throw AppException(QStringLiteral("Número de argumentos errado para: ") + sql);
        // SQLite numbers placeholders from 1, the list from 0.
        for (int i = 0; i < arguments.size(); ++i)
            bind(i + 1, arguments[i]);
    }

    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(m_statement.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw m_db.error(rc);
    }

    // Reads the row the last step stopped on, so it needs a step that returned true. Result
    // columns of the same name share one entry and the last value stays, because SqlRow::insert
    // replaces; give them aliases in a join.
    SqlRow row() const {
        SqlRow row;
        sqlite3_stmt *s = m_statement.get();
        const int count = sqlite3_column_count(s);
        for (int i = 0; i < count; ++i)
            row.insert(QString::fromUtf8(sqlite3_column_name(s, i)), column(i));
        return row;
    }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
    };

    void bind(int index, const QVariant &value) {
        sqlite3_stmt *s = m_statement.get();
        int rc = SQLITE_OK;
        // An invalid variant is NULL; a null QString is an empty text, as for any other QString.
        if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
            rc = sqlite3_bind_null(s, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Integers are widened to 64 bits, and a bool is stored as 0 or 1.
                rc = sqlite3_bind_int64(s, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, index, value.toDouble());
                break;
            case QMetaType::QString: {
                const QByteArray text = value.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; text is gone at
                // the end of this case, while the statement is stepped later.
                rc = sqlite3_bind_text64(s, index, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(s, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default:
                // A type without a case is refused rather than converted by guesswork; a
                // QDateTime, for example, has to go through SqlDateTime first.
                throw AppException(QStringLiteral("Tipo de argumento SQL não suportado: ") +
                                   QString::fromLatin1(value.typeName()));
            }
        }
        if (rc != SQLITE_OK)
            throw m_db.error(rc);
    }

    // Follows the type of the value stored in this row, not the column's declared type, so one
    // column can give different variant types from row to row. A bool written as true comes back
    // as the qint64 1.
    QVariant column(int i) const {
        sqlite3_stmt *s = m_statement.get();
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(s, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(s, i));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)),
                                  sqlite3_column_bytes(s, i)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)),
                                       sqlite3_column_bytes(s, i)));
        default:
            return QVariant();
        }
    }

    // Must outlive the statement: a failed bind or step asks it for the exception.
    const SqliteDatabase &m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_statement;
};

SqliteDatabase SqliteDatabase::open(const QString &path) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite gives a handle even for a failed open, except when it cannot allocate one; then there
    // is no connection to ask for the error text.
    if (!db)
        throw SqliteException(messageFor(SQLITE_NOMEM, path, QStringLiteral("out of memory")),
                              SQLITE_NOMEM, QStringLiteral("out of memory"));
    // Owns the handle from here on, also when opening failed.
    SqliteDatabase result(db, path);
    // Later calls now return extended codes themselves, such as 2067 for a duplicate in a UNIQUE
    // column, where the primary code is just 19.
    sqlite3_extended_result_codes(db, 1);
    if (rc != SQLITE_OK)
        throw result.error(rc);
    return result;
}

SqliteDatabase SqliteDatabase::open(const QString &path, const SqliteOpenOptions &options) {
    SqliteDatabase db = open(path);
    // Runs before the transaction because some settings, foreign_keys among them, have no effect
    // inside one.
    if (options.onConfigure)
        options.onConfigure(db);
    // SQLite opens a file it may not write read-only without a word; every later save would
    // fail, so refuse it now.
    if (db.isReadOnly())
        throw SqliteException(messageFor(SQLITE_READONLY, path, {}), SQLITE_READONLY,
                              QStringLiteral("opened read-only (%1)").arg(SQLITE_READONLY));
    {
        // IMMEDIATE: no other process may change the version between our read and our write.
        SqliteTransaction transaction(db);
        const int oldVersion = db.userVersion();
        // A throw from this block destroys the transaction before db, so the rollback still has an
        // open connection.
        if (oldVersion > options.version)
            throw AppException(
                QStringLiteral("O banco de dados local (%1) é da versão %2, mais nova que a "
                               "versão %3 que este aplicativo conhece. Atualize o aplicativo.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(oldVersion)
                    .arg(options.version));
        // With options.version 3, a file at 0 runs onCreate(db, 3), a file at 1 runs onUpgrade(db,
        // 1, 3), and a file at 3 runs neither.
        if (oldVersion != options.version) {
            // SQLite reports 0 for a file whose version was never set, which is how a new file is
            // recognised.
            if (oldVersion == 0) {
                if (options.onCreate)
                    options.onCreate(db, options.version);
            } else if (options.onUpgrade) {
                options.onUpgrade(db, oldVersion, options.version);
            }
            // The version is part of the database file and rolls back with the transaction, so
            // schema and version change together or not at all.
            db.setUserVersion(options.version);
        }
        transaction.commit();
    }
    // The schema is already committed here: a throw from onOpen closes the connection but does not
    // undo the change.
    if (options.onOpen)
        options.onOpen(db);
    return db;
}

// The source is left with a null handle, which sqlite3_close_v2 ignores in its destructor, so the
// connection is closed once.
SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)) {}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept {
    // Without this test, assigning an object to itself would close the handle it goes on using.
    if (this != &other) {
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(m_db);
}

bool SqliteDatabase::isReadOnly() const {
    // The call gives 1 for read-only, 0 for writable and -1 for an unknown database name.
    return sqlite3_db_readonly(m_db, "main") == 1;
}

bool SqliteDatabase::inTransaction() const {
    // Autocommit is off from BEGIN until COMMIT or ROLLBACK, or until an error makes SQLite roll
    // back by itself.
    return sqlite3_get_autocommit(m_db) == 0;
}

void SqliteDatabase::checkIntegrity() {
    QStringList problems;
    for (const SqlRow &row : select(QStringLiteral("PRAGMA quick_check")))
        problems << row.values().value(0).toString();
    // A sound file gives exactly one row, "ok"; otherwise the rows describe the problems. An empty
    // result also counts as damage.
    if (problems == QStringList{QStringLiteral("ok")})
        return;
    throw SqliteException(messageFor(SQLITE_CORRUPT, m_path, {}), SQLITE_CORRUPT,
                          problems.join(u'\n') + QStringLiteral(" (%1)").arg(SQLITE_CORRUPT));
}

int SqliteDatabase::userVersion() {
    return int(select(QStringLiteral("PRAGMA user_version"))
                   .value(0)
                   .value(QStringLiteral("user_version"))
                   .toLongLong());
}

void SqliteDatabase::setUserVersion(int version) {
    // PRAGMA takes no bound parameters; the value is an integer from code.
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void SqliteDatabase::execute(const QString &sql, const QVariantList &arguments) {
    Statement statement(*this, sql, arguments);
    while (statement.step()) {
    }
}

// The whole result is held in memory and the statement is finalized before returning, so a caller
// may write to the same table while going through the rows.
QList<SqlRow> SqliteDatabase::select(const QString &sql, const QVariantList &arguments) {
    Statement statement(*this, sql, arguments);
    QList<SqlRow> rows;
    while (statement.step())
        rows.append(statement.row());
    return rows;
}

qint64 SqliteDatabase::insert(const QString &sql, const QVariantList &arguments) {
    execute(sql, arguments);
    // This is the connection's last successful insert, so it belongs to this statement only if the
    // statement did add a row.
    return sqlite3_last_insert_rowid(m_db);
}

qint64 SqliteDatabase::update(const QString &sql, const QVariantList &arguments) {
    execute(sql, arguments);
    // Counts rows the statement itself changed, not those changed by triggers; a row set to the
    // value it already had counts too.
    return sqlite3_changes64(m_db);
}

// If the call returned 19 and the connection holds 2067, the low bytes agree and the finer 2067 is
// used with the connection's text. If the call returned 5 and the connection holds 0, they differ,
// so 5 is kept with SQLite's general text for it.
SqliteException SqliteDatabase::error(int code) const {
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : code;
    // The connection's last error may be stale when the failing call reported its own code.
    const int effective = (extended & 0xff) == (code & 0xff) ? extended : code;
    const QString text = QString::fromUtf8(m_db && effective == extended ? sqlite3_errmsg(m_db)
                                                                         : sqlite3_errstr(code));
    return SqliteException(messageFor(effective & 0xff, m_path, text), effective,
                           QStringLiteral("%1 (%2)").arg(text).arg(effective));
}

// Takes the write lock at once, so a file held by another writer fails here and not at the first
// write. SQLite does not nest BEGIN: with a transaction already open this throws.
SqliteTransaction::SqliteTransaction(SqliteDatabase &db) : m_db(db) {
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

// Calls sqlite3_exec directly and ignores its result, because an exception leaving a destructor
// would end the program.
SqliteTransaction::~SqliteTransaction() {
    // Some failures end the transaction by themselves; roll back only what is still open.
    if (!m_done && m_db.inTransaction())
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    m_db.execute(QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeded; if it throws, the flag is still false and the destructor
    // rolls back.
    m_done = true;
}

// Only queues the statement, so an error in its SQL shows up in commit.
void SqliteBatch::execute(QString sql, QVariantList arguments) {
    m_statements.append({std::move(sql), std::move(arguments)});
}

void SqliteBatch::commit() {
    const auto run = [this] {
        for (const auto &[sql, arguments] : std::as_const(m_statements))
            m_db.execute(sql, arguments);
    };
    // Inside an open transaction the statements become permanent only when its owner commits.
    if (m_db.inTransaction()) {
        run();
    } else {
        SqliteTransaction transaction(m_db);
        run();
        transaction.commit();
    }
    // Reached only when the whole batch succeeded; after a failure the statements stay queued.
    m_statements.clear();
}
