#include "official_signalr_client.h"
#include "signalr_test_hub.h"
#include "test_utils.h"

#include <QJsonObject>
#include <QProcess>
#include <QTest>

// Our fake hub must be a hub that the official JavaScript client accepts: otherwise the tests of
// our own client against it would prove nothing. The client comes from the npm registry through
// scripts/setup, into .cache/signalr-js; without it (or without node) this test fails.
class TstSignalROfficialClient : public QObject {
    Q_OBJECT
private slots:
    void officialClientReceivesAnInvocation() {
        const OfficialSignalRClient oficial =
            officialSignalRClient(caminhoDoTeste("TAVRIK_SOURCE_DIR"));
        if (!oficial.erro.isEmpty())
            QFAIL(qPrintable(oficial.erro));
        const QString &node = oficial.node;
        const QString &modules = oficial.modules;

        SignalRTestHub hub;
        QVERIFY(hub.isListening());
        connect(&hub, &SignalRTestHub::clientConnected, this, [&hub] {
            hub.sendInvocation(QStringLiteral("Eco"),
                               QJsonArray{QStringLiteral("olá"), 42,
                                          QJsonObject{{QStringLiteral("pronto"), true}}});
        });

        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NODE_PATH"), modules);
        client.setProcessEnvironment(environment);
        client.start(node, {fonteDoTeste("/tests/signalr/official_client.js"),
                            hub.url(QStringLiteral("/hub"))});
        QVERIFY2(client.waitForStarted(5000), qPrintable(client.errorString()));
        // The hub answers from this event loop while the client runs.
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 30000);
        const QByteArray output = client.readAllStandardOutput() + client.readAllStandardError();
        QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
                 output.constData());

        // What the official client sent is what our hub expects, and what our client sends.
        QCOMPARE(hub.negotiations().size(), 1);
        QCOMPARE(hub.negotiations().first().path, QStringLiteral("/hub/negotiate"));
        QCOMPARE(
            hub.negotiations().first().query.queryItemValue(QStringLiteral("negotiateVersion")),
            QStringLiteral("1"));
        QCOMPARE(hub.negotiations().first().header("Chave"), QByteArrayLiteral("chave-123"));
        QCOMPARE(hub.upgrades().size(), 1);
        QCOMPARE(hub.upgrades().first().query.queryItemValue(QStringLiteral("id")),
                 QStringLiteral("token-1"));
        QCOMPARE(hub.upgrades().first().header("Chave"), QByteArrayLiteral("chave-123"));
        QCOMPARE(hub.handshakes(),
                 QStringList{QStringLiteral(R"({"protocol":"json","version":1})")});
        QCOMPARE(hub.received().value(0), QStringLiteral(R"({"type":6})"));
        QTRY_COMPARE(hub.received().last(), QStringLiteral(R"({"type":7})"));
    }
};

QTEST_GUILESS_MAIN(TstSignalROfficialClient)
#include "tst_signalr_official_client.moc"
