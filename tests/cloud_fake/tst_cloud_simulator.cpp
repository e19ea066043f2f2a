/*
 * Runs the simulator as a child process and judges it from outside: by its standard output, its
 * error output, its exit code and the HTTP answer it gives. Both tests launch it through start(),
 * which also decides whether the child finds a key in its environment. The serving test must keep
 * its order: it takes the port line off the output first, because the request needs the port, then
 * waits for a change if one is due, and only then ends the process and reads what is left.
 */
#include "test_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {
const QByteArray kKey =
    QByteArrayLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// The program itself, or scripts/cloud_simulator, which runs the program of the build directory.
void start(QProcess &process, bool viaScript, const QStringList &arguments,
           std::optional<QByteArray> key) {
    // The child gets a copy of this process's environment, so a key set in the shell that runs the
    // tests is taken out first. Otherwise the case without a key would find that one and start
    // normally.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TAVRIK_CLOUD_KEY"));
    if (key)
        environment.insert(QStringLiteral("TAVRIK_CLOUD_KEY"), QString::fromLatin1(*key));
    process.setProcessEnvironment(environment);
    // The script is handed to bash as its first argument, so it runs even without execute
    // permission.
    if (viaScript)
        process.start(QStringLiteral("bash"),
                      QStringList{fonteDoTeste("/scripts/cloud_simulator")} + arguments);
    else
        process.start(caminhoDoTeste("TAVRIK_CLOUD_SIMULATOR"), arguments);
}
} // namespace

// The program that demonstrations and scripts run: it prints its port first, serves the
// demonstration orders there to the demonstration company's device, changes them when asked to,
// never prints the key and ends cleanly on SIGTERM.
class TstCloudSimulator : public QObject {
    Q_OBJECT
private slots:
    void startsAndServes_data() {
        QTest::addColumn<bool>("viaScript");
        QTest::addColumn<QString>("intervalo");
        QTest::addColumn<int>("pedidos"); // -1: the orders change meanwhile
        QTest::newRow("program, orders still") << false << QStringLiteral("0") << 8;
        QTest::newRow("script, orders changing") << true << QStringLiteral("0.1") << -1;
    }
    void startsAndServes() {
        QFETCH(bool, viaScript);
        QFETCH(QString, intervalo);
        QFETCH(int, pedidos);
        QProcess process;
        start(process, viaScript, {QStringLiteral("--intervalo"), intervalo}, kKey);
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
        // The wait also ends when the process dies, so a failed start is reported just below with
        // its error output instead of after 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine() || process.state() == QProcess::NotRunning,
                                 15000);
        bool ok = false;
        // Takes one line only; the rest stays buffered for the checks on the output below. An
        // empty or non-numeric line leaves ok false.
        const uint port = process.readLine().trimmed().toUInt(&ok);
        QVERIFY2(ok && port > 0 && port < 65536, process.readAllStandardError().constData());

        QNetworkAccessManager manager;
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/Tavrik/1?idVinculacao=7").arg(port)));
        request.setRawHeader("Chave", kKey);
        request.setRawHeader("CPFCNPJ", "11222333000181");
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonArray orders = QJsonDocument::fromJson(reply->readAll()).array();
        if (pedidos >= 0)
            QCOMPARE(orders.size(), qsizetype(pedidos));
        else
            QVERIFY(!orders.isEmpty());

        QByteArray output;
        if (pedidos < 0) {
            // A change, with the time it was made.
            static const QRegularExpression change(QStringLiteral(R"(\n\[\d\d:\d\d:\d\d\] \S)"));
            // Each poll appends what has arrived before matching, since reading empties the buffer
            // and a line may come in two pieces.
            QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput(),
                                      change.match(QString::fromUtf8(output)).hasMatch()),
                                     15000);
        }
        // In the script case the signal goes to the bash process, so the simulator hears of it
        // only if the script hands over its process or passes the signal on.
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        output += process.readAllStandardOutput();
        const QByteArray errors = process.readAllStandardError();
        // The exit code means something only after a normal exit, so this comes first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, errors.constData());
        QVERIFY(output.trimmed().endsWith("Simulação encerrada."));
        QVERIFY(!output.contains(kKey) && !errors.contains(kKey));
    }

    void refusesWithoutKey_data() {
        QTest::addColumn<bool>("viaScript");
        QTest::newRow("program") << false;
        QTest::newRow("script") << true;
    }
    void refusesWithoutKey() {
        QFETCH(bool, viaScript);
        QProcess process;
        start(process, viaScript, {}, std::nullopt);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        // A caller that reads the first line as the port must get nothing here; the reason goes to
        // the error output.
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(process.readAllStandardError().contains("TAVRIK_CLOUD_KEY"));
    }
};

QTEST_GUILESS_MAIN(TstCloudSimulator)
#include "tst_cloud_simulator.moc"
