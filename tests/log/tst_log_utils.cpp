/*
 * Checks the log writer and its clean-up against real files, with FakeClock fixing the current
 * time where it matters. The tests enter a ScopedWorkingDir before they call LogUtils, because the
 * log folder is resolved from the current directory, and then look at what is on disk.
 * WarningsKept and AsUser serve the one test where a deletion has to fail. Both change state of
 * the whole process and put it back when their scope ends, so the order of scopes matters there.
 */
#include "app/shared/log_utils.h"
#include "fake_clock.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// A file that cannot be opened reads as an empty string, so a log that was never written shows up
// as a failed comparison in the caller.
static QString readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Creates the file when it is missing and keeps its content otherwise, since Append does not
// truncate. setFileTime needs the file open, hence the open even though nothing is written.
static void touch(const QString &path, const QDateTime &modified) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Keeps the warnings written while it lives.
class WarningsKept {
public:
    // qInstallMessageHandler returns the handler it replaces, which the destructor needs. A
    // message that arrives before s_kept is set finds null in keep and is dropped.
    WarningsKept() : m_previous(qInstallMessageHandler(&keep)) { s_kept = &m_warnings; }
    ~WarningsKept() {
        qInstallMessageHandler(m_previous);
        s_kept = nullptr;
    }
    QStringList warnings() const { return m_warnings; }

private:
    // Static because Qt takes a plain function pointer, so the list is reached through s_kept.
    // Nothing is passed on to the previous handler: messages of other types vanish while this
    // object lives.
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtWarningMsg && s_kept)
            *s_kept << message;
    }
    // One pointer for the whole process, so two instances must not overlap: the second would take
    // over the list and its end would clear it.
    static inline QStringList *s_kept = nullptr;
    QStringList m_warnings;
    QtMessageHandler m_previous;
};

// Runs the scope under another user's identity (root only).
class AsUser {
public:
    // Changes the effective user only. The process keeps root as its real user, which is what lets
    // the destructor switch back.
    explicit AsUser(uid_t uid) : m_switched(seteuid(uid) == 0) {}
    // Going on under the wrong identity would falsify the tests that follow, so a failed return to
    // root aborts the run.
    ~AsUser() {
        if (m_switched && seteuid(0) != 0)
            qFatal("seteuid(0) falhou");
    }
    bool switched() const { return m_switched; }

private:
    bool m_switched;
};

class TstLogUtils : public QObject {
    Q_OBJECT
private slots:
    void logsPathIsUnderWorkingDirectory() {
        ScopedWorkingDir dir;
        QCOMPARE(LogUtils::_loadLogsPath(), QDir::currentPath() + u"/logs/"_qs);
    }

    void entryLayout_data() {
        QTest::addColumn<std::optional<bool>>("connection");
        QTest::addColumn<QString>("tail");
        QTest::newRow("no connection") << std::optional<bool>() << u""_qs;
        QTest::newRow("open") << std::optional<bool>(true) << u"Connection open: true"_qs;
        QTest::newRow("closed") << std::optional<bool>(false) << u"Connection open: false"_qs;
    }
    void entryLayout() {
        QFETCH(std::optional<bool>, connection);
        QFETCH(QString, tail);
        ScopedWorkingDir dir;
        // The 30 seconds are there to show that the entry cuts the time to minutes: 14:07:30 is
        // written as 14:07.
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)));

        LogUtils::saveLog(u"Exception: falhou"_qs, u"#0 main"_qs, connection);

        const QString text = readAll(dir.path() + u"/logs/log_05-03-24.txt"_qs);
        QCOMPARE(text, u"     Data e hora: 05/03/2024 14:07"
                       u"\n     \n     Error: Exception: falhou"
                       u"\n     \n     Stack: #0 main"
                       u"\n     \n     "_qs +
                           tail + u"\n      \n    "_qs);
    }

    void entriesAppendAndDaysSplit() {
        ScopedWorkingDir dir;
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
        LogUtils::saveLog(u"a"_qs, u"s"_qs);
        LogUtils::saveLog(u"b"_qs, u"s"_qs);
        // 23:59 plus two minutes is 00:01 on 6 March, so the third entry must open a new file
        // named after the new day.
        clock.advance(std::chrono::minutes(2));
        LogUtils::saveLog(u"c"_qs, u"s"_qs);

        const QString first = readAll(dir.path() + u"/logs/log_05-03-24.txt"_qs);
        QCOMPARE(first.count(u"     Data e hora: "_qs), 2);
        // The next entry starts right after the four spaces that close the previous one.
        QVERIFY(first.contains(u"\n      \n         Data e hora: 05/03/2024 23:59"_qs));
        QVERIFY(first.indexOf(u"Error: a"_qs) < first.indexOf(u"Error: b"_qs));
        const QString second = readAll(dir.path() + u"/logs/log_06-03-24.txt"_qs);
        QVERIFY(second.startsWith(u"     Data e hora: 06/03/2024 00:01"_qs));
        QVERIFY(second.contains(u"Error: c"_qs));
    }

    void deleteOldLogs() {
        ScopedWorkingDir dir;
        QVERIFY(QDir().mkpath(u"logs/log_sub"_qs));
        const QDateTime now = QDateTime::currentDateTime();
        FakeClock clock(now);
        const QString logs = dir.path() + u"/logs/"_qs;
        touch(logs + u"log_01-01-24.txt"_qs, now.addDays(-11));
        // Ten days and five hours still counts as ten days and is kept, while eleven days is
        // deleted.
        touch(logs + u"log_02-01-24.txt"_qs, now.addDays(-10).addSecs(-5 * 3600));
        // The name says January 2024 but the file is a minute old: age comes from the modification
        // time, not from the name.
        touch(logs + u"log_03-01-24.txt"_qs, now.addSecs(-60));
        // Old enough to go, yet kept because its name does not start like a log's.
        touch(logs + u"outro.txt"_qs, now.addDays(-40));

        LogUtils::deleteOldLogs();

        QVERIFY(!QFile::exists(logs + u"log_01-01-24.txt"_qs));
        QVERIFY(QFile::exists(logs + u"log_02-01-24.txt"_qs));
        QVERIFY(QFile::exists(logs + u"log_03-01-24.txt"_qs));
        QVERIFY(QFile::exists(logs + u"outro.txt"_qs));
        QVERIFY(QDir(logs + u"log_sub"_qs).exists());
    }

    // In a sticky directory only a file's owner may delete it: as another user, root's old log
    // stays, is named on the console with the reason, and the old logs after it still go.
    void deleteOldLogsReportsWhatItCannotDelete() {
        if (geteuid() != 0)
            QSKIP("Só root pode criar um log que outro usuário não consegue apagar.");
        const uid_t nobody = 65534;
        ScopedWorkingDir dir;
        // The other user has to pass through this directory to reach logs.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QVERIFY(QDir().mkpath(u"logs"_qs));
        const QString logs = dir.path() + u"/logs/"_qs;
        QCOMPARE(::chmod(QFile::encodeName(logs).constData(), 01777), 0);
        const QDateTime now = QDateTime::currentDateTime();
        FakeClock clock(now);
        const QString kept = logs + u"log_01-01-24.txt"_qs;
        const QStringList deletable{logs + u"log_02-01-24.txt"_qs, logs + u"log_03-01-24.txt"_qs};
        touch(kept, now.addDays(-20));
        for (const QString &path : deletable) {
            touch(path, now.addDays(-20));
            // The group argument -1 leaves the group as it is; only the owner changes, which is
            // what the sticky bit looks at.
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody, static_cast<gid_t>(-1)),
                     0);
        }

        WarningsKept console;
        {
            const AsUser other(nobody);
            QVERIFY(other.switched());
            LogUtils::deleteOldLogs();
        }

        QCOMPARE(console.warnings(),
                 QStringList{u"Não foi possível apagar o log antigo "_qs + kept + u": "_qs +
                             QString::fromLocal8Bit(strerror(EPERM))});
        QVERIFY(QFile::exists(kept));
        for (const QString &path : deletable)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
    }

    void freshInstallation() {
        ScopedWorkingDir dir;
        // Without a logs folder the clean-up throws. saveLog creates the folder, after which the
        // same call must return normally.
        QVERIFY_THROWS_EXCEPTION(AppException, LogUtils::deleteOldLogs());
        LogUtils::saveLog(u"e"_qs, u"s"_qs);
        QVERIFY(QDir(dir.path() + u"/logs"_qs).exists());
        LogUtils::deleteOldLogs();
    }
};

QTEST_GUILESS_MAIN(TstLogUtils)
#include "tst_log_utils.moc"
