#include "database_local.h"

#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "async_mutex.h"
#include "vinculacao_pkg/models/aplicativo_enum.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {
std::unique_ptr<SqliteDatabase> g_database;
// One lock for every opener, so two of them racing to the first open still open the file once.
AsyncMutex g_openLock;

void configure(SqliteDatabase &db) {
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A damaged file is refused at start-up rather than failing at some later read; the file is
    // small, so reading it whole costs nothing noticeable.
    db.checkIntegrity();
}

void create(SqliteDatabase &db, int) {
    SqliteBatch batch(db);
    VinculacaoRepositoryLocal().create(batch);
    batch.commit();
}

void upgrade(SqliteDatabase &db, int oldVersion, int) {
    SqliteBatch batch(db);
    if (oldVersion < 2) {
        batch.execute(QStringLiteral(
            "ALTER TABLE vinculacao ADD COLUMN servidor_local INTEGER NOT NULL DEFAULT 0;"));
        // Pairings made before the column existed with the on-premises product read from a
        // server on the local network.
        batch.execute(
            QStringLiteral("UPDATE vinculacao SET servidor_local = 1 WHERE aplicativo = ?;"),
            {AplicativoEnum::quastel.value()});
    }
    batch.commit();
}

void opened(SqliteDatabase &db) {
    qDebug().noquote() << "db version" << db.userVersion();
}
} // namespace

QString DatabaseLocal::defaultDirectory() {
    return QDir::current().absoluteFilePath(QStringLiteral("data"));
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
    const auto locker = co_await g_openLock.lock();
    if (g_database)
        co_return g_database.get();

    const QString path = getPath();
    try {
        SqliteOpenOptions options;
        options.version = m_version;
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
        qWarning().noquote() << errorText(error) << (detail.isEmpty() ? QString() : '\n' + detail)
                             << '\n'
                             << errorStackTrace(error);
        throw;
    }
    co_return g_database.get();
}

void DatabaseLocal::closeForTests() {
    g_database.reset();
}
