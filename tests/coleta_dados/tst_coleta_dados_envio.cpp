#include "coleta_dados/coleta_dados.h"
#include "coleta_dados/coleta_dados_api.h"
#include "coleta_dados/providers/windows_device.h"
#include "device_fixture.h"
#include "http_test_server.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <optional>

using namespace ColetaDados;

namespace {
// Collects what the code under test prints.
class MessageCapture {
public:
    // Qt takes a plain function as handler, so the texts live in a static list that each new
    // capture empties. Two captures must not overlap, since they would share that list.
    MessageCapture() {
        s_warnings.clear();
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    QStringList warnings() const { return s_warnings; }

private:
    // In Qt's enum only debug ranks below QtWarningMsg, and info has the highest number, so info
    // texts are collected too. Nothing is passed on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtWarningMsg)
            s_warnings << text;
    }
    inline static QStringList s_warnings;
    QtMessageHandler m_previous;
};

QByteArray randomKey() {
    QByteArray bytes(32, Qt::Uninitialized);
    // Eight 32-bit values fill exactly the 32 bytes allocated above; changing one size means
    // changing the other. The hex form is 64 characters.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 8);
    return bytes.toHex();
}

// Mixes strings, a number, a list and a null so that the report shows how each is written. The
// null must appear as null, not be dropped.
DadosEvento finalizouPedido() {
    return {u"Finalizou pedido"_qs,
            u"42"_qs,
            EnumAplicativo::tavrik,
            {{u"externalId"_qs, u"a1b2"_qs},
             {u"codigoPedido"_qs, u"17"_qs},
             {u"qtdItens"_qs, 2},
             {u"idItens"_qs, QList<OrderedJsonValue>{u"i1"_qs, u"i2"_qs}},
             {u"duracaoPreparoEmSegundos"_qs, nullptr},
             {u"tipoPedido"_qs, u"Mesa"_qs},
             {u"aplicativo"_qs, u"Zelmo"_qs},
             {u"idPontoImpressao"_qs, u"5"_qs}}};
}

// Compared byte for byte, so key order and spacing count. The version line uses the delimiter j
// because its text contains a parenthesis followed by a quote, which would end a plain raw string
// early.
const QByteArray kExpectedReport =
    R"({"versaoProduto":"3.1.0","serialDispositivo":"4c4c4544-0042",)"
    R"("modeloDispositivo":"Dell Inc.","sistemaOperacional":"Linux",)"
    R"j("versaoSistemaOperacional":"Debian GNU/Linux 12 (bookworm)",)j"
    R"("evento":"Finalizou pedido","idCliente":"42","produto":"Tavrik",)"
    R"("detalhe":{"externalId":"a1b2","codigoPedido":"17","qtdItens":2,"idItens":["i1","i2"],)"
    R"("duracaoPreparoEmSegundos":null,"tipoPedido":"Mesa","aplicativo":"Zelmo",)"
    R"("idPontoImpressao":"5"}})";

// A port on this machine where nobody listens.
quint16 closedPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The number must be read before close, after which a
    // connection to it is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

class TstColetaDadosEnvio : public QObject {
    Q_OBJECT

    HttpTestServer *m_server = nullptr;
    DeviceFixture *m_fixture = nullptr;
    QByteArray m_key;
    std::optional<ScopedEnv> m_url, m_keyEnv, m_testRun;

    // Points the telemetry settings at a base address, with a fresh key.
    void configure(const QString &baseUrl) {
        // The old override ends before the new one begins, so the two never nest when a test calls
        // this again after init.
        m_url.reset();
        m_url.emplace("TAVRIK_TELEMETRY_URL", baseUrl.toUtf8());
        AppSettings::reload();
    }

private slots:
    // Qt Test runs this before every test function and every data row, so no requests carry over
    // from one row to the next.
    void init() {
        m_server = new HttpTestServer(this);
        QVERIFY(m_server->isListening());
        m_key = randomKey();
        // Set before configure, whose reload is the only one in init.
        m_keyEnv.emplace("TAVRIK_TELEMETRY_KEY", m_key);
        configure(m_server->baseUrl());
        // Tests here post for real unless they put the marker back.
        m_testRun.emplace(kTestRunVariable, std::nullopt);
        // The expected report has 3.1.0, so the part from the plus sign on must be dropped.
        QCoreApplication::setApplicationVersion(u"3.1.0+9"_qs);
        m_fixture = new DeviceFixture;
        // The line break at the end must be trimmed, as the report holds just 4c4c4544-0042.
        m_fixture->write(u"product_uuid"_qs, u"4c4c4544-0042\n"_qs);
        m_fixture->write(u"sys_vendor"_qs, u"Dell Inc.\n"_qs);
        m_fixture->write(u"etc-os-release"_qs,
                         u"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\""_qs);
    }
    void cleanup() {
        delete m_fixture;
        delete m_server;
        // The overrides go first, so that the reload no longer sees this test's address and key.
        m_testRun.reset();
        m_url.reset();
        m_keyEnv.reset();
        AppSettings::reload();
    }

    void postsTheReport_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::newRow("base address") << QString() << u"/Main/Inserir"_qs;
        QTest::newRow("trailing slash") << u"/"_qs << u"/Main/Inserir"_qs;
        // A path in the base address is kept, and its closing slash must not be doubled when the
        // endpoint is added.
        QTest::newRow("base with a path") << u"/telemetria/"_qs << u"/telemetria/Main/Inserir"_qs;
    }
    void postsTheReport() {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        configure(m_server->baseUrl() + suffix);
        MessageCapture messages;

        await(ColetaDados::event(finalizouPedido(), m_fixture->device()));

        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, path);
        QCOMPARE(request.header("accept"), QByteArray("*"));
        QCOMPARE(request.header("Chave"), m_key);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.body, kExpectedReport);
        QCOMPARE(messages.warnings(), QStringList());
    }

    void answerStatusIsNotExamined_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("401") << 401;
        QTest::newRow("500") << 500;
    }
    void answerStatusIsNotExamined() {
        QFETCH(int, status);
        m_server->setResponse(Api::path(), {status, "{\"erro\":true}"});
        MessageCapture messages;

        const Api::Response response = await(Api::post(OrderedJsonObject{{u"a"_qs, 1}}));
        // A 401 or 500 comes back as an ordinary response; only a failed connection throws.
        QCOMPARE(response.status, status);
        await(ColetaDados::event(finalizouPedido(), m_fixture->device()));

        // One post each, no retry, nothing printed.
        QCOMPARE(m_server->requests().size(), 2);
        // Request 0 is the direct post above, request 1 the event.
        QCOMPARE(m_server->requests().at(1).body, kExpectedReport);
        QCOMPARE(messages.warnings(), QStringList());
    }

    void testRunSendsNothing() {
        // Overrides the cleared marker from init until this function returns, before cleanup runs.
        ScopedEnv marker(kTestRunVariable, QByteArray("1"));
        QVERIFY(isTestRun());
        await(ColetaDados::event(finalizouPedido(), m_fixture->device()));
        fireEvent(finalizouPedido(), m_fixture->device());
        // Gives the detached send a chance to run, so that an empty request list means more than
        // that it had not started.
        QCoreApplication::processEvents();
        QVERIFY(m_server->requests().isEmpty());
    }

    void failuresArePrintedAndSwallowed_data() {
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreachable service") << true << u"Falha ao enviar os dados de uso"_qs;
        QTest::newRow("device query fails") << false << u"wmic csproduct get UUID"_qs;
    }
    void failuresArePrintedAndSwallowed() {
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        std::shared_ptr<DeviceInfoProvider> device = m_fixture->device();
        if (unreachable) {
            configure(u"http://127.0.0.1:%1"_qs.arg(closedPort()));
        } else {
            // The query answers with the heading UUID and no value, which has to surface as a
            // failure naming the command.
            WindowsDeviceSources sources{
                [](QString, QStringList) -> QCoro::Task<QByteArray> { co_return "UUID"; },
                [] { return QString(); }, [] { return 0; }};
            device = std::make_shared<WindowsDevice>(std::move(sources));
        }
        MessageCapture messages;

        await(ColetaDados::event(finalizouPedido(), device));

        // In the device row the address still points at this server, so an empty list shows that
        // the failure came before any post.
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(messages.warnings().size(), 1);
        const QString printed = messages.warnings().first();
        QVERIFY2(printed.startsWith(u"Coleta de dados (Finalizou pedido): Exception: "_qs),
                 qPrintable(printed));
        QVERIFY2(printed.contains(message), qPrintable(printed));
        QVERIFY2(printed.contains(u"\n#0 "_qs), "the stack is printed");
        // The printed text ends up in logs, so the key must not be part of it.
        QVERIFY(!printed.contains(QString::fromLatin1(m_key)));
    }

    void unreachableServiceFailsThePost() {
        configure(u"http://127.0.0.1:%1"_qs.arg(closedPort()));
        // The post itself throws; swallowing is done one level up, in event.
        QVERIFY_THROWS_EXCEPTION(AppException, await(Api::post(OrderedJsonObject())));
    }

    // Last: the detached post may still be finishing when the test ends.
    void fireEventDoesNotWait() {
        fireEvent(finalizouPedido(), m_fixture->device());
        // Checked before events are processed again; the wait below then lets the post arrive.
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests().first().body, kExpectedReport);
    }
};

// Runs under a QCoreApplication, so no display is needed. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstColetaDadosEnvio)
#include "tst_coleta_dados_envio.moc"
