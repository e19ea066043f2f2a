#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "official_signalr_client.h"
#include "test_utils.h"

#include <QProcess>
#include <QTest>

// The devices in the field run the official SignalR client: the stand-in's hub must be one that
// client accepts, with the headers a device sends, and must put it in its station's group. The
// client comes from the npm registry through scripts/setup, into .cache/signalr-js; without it (or
// without node) this test fails.
class TstCloudOfficialClient : public QObject {
    Q_OBJECT
private slots:
    void officialClientReceivesANewOrder() {
        const OfficialSignalRClient oficial =
            officialSignalRClient(caminhoDoTeste("TAVRIK_SOURCE_DIR"));
        if (!oficial.erro.isEmpty())
            QFAIL(qPrintable(oficial.erro));
        const QString &node = oficial.node;
        const QString &modules = oficial.modules;

        const QByteArray key(64, 'c');
        CloudTestServer server(key, QStringLiteral("11222333000181"));
        QVERIFY(server.isListening());
        CloudOrderSimulator simulator(&server, QStringLiteral("1"), 7);
        simulator.carregarDemonstracao();
        QStringList groups;
        connect(&server, &CloudTestServer::hubClientConnected, this, [&](const QString &group) {
            groups << group;
            simulator.novoPedido();
        });

        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NODE_PATH"), modules);
        client.setProcessEnvironment(environment);
        client.start(node, {fonteDoTeste("/tests/cloud_fake/official_client.js"), server.hubUrl(),
                            QString::fromLatin1(key)});
        QVERIFY2(client.waitForStarted(5000), qPrintable(client.errorString()));
        // The server answers from this event loop while the client runs.
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 30000);
        const QByteArray errors = client.readAllStandardError();
        QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
                 errors.constData());

        QCOMPARE(groups, QStringList{QStringLiteral("group_11222333000181_1")});
        const QString novo =
            server.pedidos(QStringLiteral("1")).last()[QStringLiteral("externalId")].toString();
        QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()).trimmed(), novo);
        const QList<RecordedRequest> negotiations =
            server.requestsTo(QStringLiteral("/tavrik/negotiate"));
        QCOMPARE(negotiations.size(), 1);
        QCOMPARE(negotiations.first().header("Chave"), key);
        QCOMPARE(server.requestsTo(QStringLiteral("/tavrik")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstCloudOfficialClient)
#include "tst_cloud_official_client.moc"
