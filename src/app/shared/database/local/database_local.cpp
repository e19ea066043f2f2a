#include "database_local.h"

#include "async_mutex.h"
#include "utils/core/app_paths.h"
#include "utils/core/error_handler.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {
std::unique_ptr<SqliteDatabase> g_database;
// One lock for every opener, so two of them racing to the first open still open the file once.
AsyncMutex g_openLock;

QList<LocalTableSchema> &tables() {
    static QList<LocalTableSchema> list;
    return list;
}

void configure(SqliteDatabase &db) {
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A damaged file is refused at start-up rather than failing at some later read; the file is
    // small, so reading it whole costs nothing noticeable.
    db.checkIntegrity();
}

void create(SqliteDatabase &db, int) {
    SqliteBatch batch(db);
    for (const LocalTableSchema &table : std::as_const(tables()))
        table.create(batch);
    batch.commit();
}

// Version by version, every table's step for that version, in the tables' order.
void upgrade(SqliteDatabase &db, int oldVersion, int newVersion) {
    SqliteBatch batch(db);
    for (int version = oldVersion + 1; version <= newVersion; ++version) {
        for (const LocalTableSchema &table : std::as_const(tables())) {
            const auto step = table.upgrades.find(version);
            if (step != table.upgrades.end())
                step->second(batch);
        }
    }
    batch.commit();
}

void opened(SqliteDatabase &db) {
    qDebug().noquote() << "db version" << db.userVersion();
}
} // namespace

void DatabaseLocal::setTables(QList<LocalTableSchema> list) {
    tables() = std::move(list);
}

int DatabaseLocal::currentVersion() {
    int version = 1;
    for (const LocalTableSchema &table : std::as_const(tables())) {
        if (!table.upgrades.empty())
            version = std::max(version, table.upgrades.rbegin()->first);
    }
    return version;
}

QString DatabaseLocal::defaultDirectory() {
    return QDir(AppPaths::dataFolder()).absoluteFilePath(QStringLiteral("data"));
}

DatabaseLocal::DatabaseLocal(QString fileName, int version)
    : m_fileName(std::move(fileName)), m_version(version) {}

QString DatabaseLocal::getPath() const {
    const QString directory = defaultDirectory();
    std::error_code error;
    std::filesystem::create_directories(
        std::filesystem::path(QFile::encodeName(directory).toStdString()), error);
    if (error)
        qDebug().noquote() << "Erro ao criar diretório:" << QString::fromLocal8Bit(error.message());
    return QDir(directory).filePath(m_fileName);
}

QCoro::Task<SqliteDatabase *> DatabaseLocal::getDb() {
    if (g_database)
        co_return g_database.get();
    // Copied before the wait: an opener is often a temporary, gone by the time a wait resumes.
    const QString fileName = m_fileName;
    const int version = m_version;
    const auto locker = co_await g_openLock.lock();
    if (g_database)
        co_return g_database.get();

    try {
        if (tables().isEmpty())
            throw AppException(
                QStringLiteral("Nenhuma tabela informada para o banco de dados local."));
        const QString path = DatabaseLocal(fileName, version).getPath();
        SqliteOpenOptions options;
        options.version = version;
        options.onConfigure = configure;
        options.onCreate = create;
        options.onUpgrade = upgrade;
        options.onOpen = opened;
        g_database = std::make_unique<SqliteDatabase>(SqliteDatabase::open(path, options));
        g_database->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        g_database.reset();
        const std::exception_ptr error = std::current_exception();
        QString detail;
        try {
            std::rethrow_exception(error);
        } catch (const SqliteException &e) {
            detail = e.detail();
        } catch (...) {
        }
        printError({}, detail.isEmpty() ? errorText(error) : errorText(error) + u'\n' + detail,
                   stackOf(error));
        throw;
    }
    co_return g_database.get();
}

void DatabaseLocal::closeForTests() {
    g_database.reset();
}
