#pragma once

#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/shared/database/local/database_local.h"
#include "app/shared/database/local/sqlite_database.h"
#include "fake_clock.h"
#include "test_utils.h"

#include <QFile>
#include <QMutex>
#include <QStringList>

// Collects everything the code under test prints, so a test can check what was printed (and the
// expected errors stay out of the test output). One at a time.
class MessageCapture {
public:
    MessageCapture() : m_previous(qInstallMessageHandler(&MessageCapture::handle)) {
        messages().clear();
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    QStringList all() const { return messages(); }
    void clear() { messages().clear(); }
    qsizetype count(const QString &text) const {
        qsizetype n = 0;
        for (const QString &m : messages())
            n += m.contains(text) ? 1 : 0;
        return n;
    }

private:
    static QStringList &messages() {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) {
        messages().append(message);
    }

    QtMessageHandler m_previous;
};

// A working directory of its own, the application's tables and a clock at a known time. The
// shared connection is closed before the directory goes.
class LocalDatabaseFixture {
public:
    LocalDatabaseFixture() {
        DatabaseLocal::closeForTests();
        DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema()});
    }
    ~LocalDatabaseFixture() { DatabaseLocal::closeForTests(); }

    QString databasePath() const { return dir.path() + QStringLiteral("/data/tavrik.db"); }

    // A second connection of our own, to look at or prepare the file behind the code's back.
    SqliteDatabase openRaw() const {
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
        return SqliteDatabase::open(databasePath());
    }

    QByteArray fileBytes() const {
        QFile file(databasePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScopedWorkingDir dir;
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123))};
};
