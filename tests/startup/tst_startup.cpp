#include "app/guarded_application.h"
#include "simulated_store_pairing.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// The program, started in its own working directory; its console output is kept whole.
class RunningApp {
public:
    explicit RunningApp(const QString &workingDir) {
        m_process.setWorkingDirectory(workingDir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(caminhoDoTeste("TAVRIK_BIN"), {});
    }
    ~RunningApp() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until the output holds `text`; false when the time ran out or the program ended.
    bool waitFor(const QString &text, int ms = 20000) {
        const QDeadlineTimer deadline(ms);
        while (!output().contains(text)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return output().contains(text);
            m_process.waitForReadyRead(100);
        }
        return true;
    }
    int waitForExit(int ms = 20000) {
        m_process.waitForFinished(ms);
        output();
        return m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
    }
    const QString &output() {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output;
    }
    bool running() const { return m_process.state() == QProcess::Running; }

    // The lines of the output that start with one of `prefixes`, in the order they came.
    QStringList linesStartingWith(const QStringList &prefixes) {
        QStringList lines;
        for (const QString &line : output().split(u'\n')) {
            for (const QString &prefix : prefixes) {
                if (line.startsWith(prefix)) {
                    lines << line.trimmed();
                    break;
                }
            }
        }
        return lines;
    }

private:
    QProcess m_process;
    QString m_output;
};

const QStringList marks{u"db version"_qs, u"Rota:"_qs, u"Pedidos carregados:"_qs};

// Throws from inside whatever event delivers it.
class Throwing : public QObject {
public:
    int delivered = 0;

protected:
    void customEvent(QEvent *) override {
        ++delivered;
        throw AppException(u"Falha no evento"_qs);
    }
};
} // namespace

class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void unpairedDeviceOpensThePairingScreen() {
        QTemporaryDir dir;
        RunningApp app(dir.path());

        QVERIFY2(app.waitFor(u"Rota: /vinculacao/"_qs), qPrintable(app.output()));
        // The database is open before the first screen is chosen; "/" is never shown.
        QCOMPARE(app.linesStartingWith(marks),
                 (QStringList{u"db version 4"_qs, u"Rota: /vinculacao/"_qs}));
        QVERIFY(QFile::exists(dir.filePath(u"data/tavrik.db"_qs)));
        QVERIFY(app.running());
    }

    void pairedDeviceGoesThroughSplashToTheBoard() {
        QTemporaryDir dir;
        storeSimulatedStorePairing(dir.path());
        RunningApp app(dir.path());

        QVERIFY2(app.waitFor(u"Pedidos carregados:"_qs), qPrintable(app.output()));
        QCOMPARE(app.linesStartingWith(marks),
                 (QStringList{u"db version 4"_qs, u"Rota: /"_qs, u"Rota: /home/"_qs,
                              u"Rota: /home/pedido/"_qs, u"Pedidos carregados: 5"_qs}));
        // No "logs" folder yet: the splash clean-up fails, says so, and the start goes on.
        QVERIFY(app.output().contains(u"Pasta de logs não encontrada"_qs));
    }

    void unreadableDatabaseEndsBeforeAnyScreen() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"data"_qs));
        QFile file(dir.filePath(u"data/tavrik.db"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        RunningApp app(dir.path());

        QCOMPARE(app.waitForExit(), 1);
        QVERIFY2(app.output().contains(u"Não foi possível abrir o banco de dados local:"_qs),
                 qPrintable(app.output()));
        QVERIFY2(!app.output().contains(u"Rota:"_qs), qPrintable(app.output()));
        // The file is left as it was found.
        QCOMPARE(QFileInfo(file).size(), 4096);
    }

    // The zone around the program: an error that escapes an event or a timer is reported with
    // its stack, and the following events are still delivered.
    void escapedErrorsAreReportedAndTheProgramCarriesOn() {
        QVERIFY(qobject_cast<GuardedApplication *>(QCoreApplication::instance()));
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);
        Throwing target;

        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QTimer::singleShot(0, [] { throw AppException(u"Falha no temporizador"_qs); });
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));

        QTRY_COMPARE(reported.size(), 3);
        QCOMPARE(target.delivered, 2);
        QStringList texts;
        for (const QList<QVariant> &report : reported) {
            texts << report.at(0).toString();
            QVERIFY(!report.at(1).toString().isEmpty());
        }
        texts.sort();
        QCOMPARE(texts,
                 (QStringList{u"Exception: Falha no evento"_qs, u"Exception: Falha no evento"_qs,
                              u"Exception: Falha no temporizador"_qs}));
        bool later = false;
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);
    }
};

int main(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    TstStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
