/*
 * Checks how the cloud client chooses its address, sends its requests and turns failures into
 * messages. A network test starts a local listener, puts its address into the settings through
 * ConfiguracaoNuvem, builds a client over an in-memory pairing and only then sends. The request
 * runs as a detached coroutine that writes into a shared Desfecho, which the test polls while the
 * event loop turns. Slow reads and deadlines run on a FakeClock created before the client. The
 * client's local API root is shared by the whole process, so init and cleanup clear it around each
 * test.
 */
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "fake_clock.h"
#include "http_test_server.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/error_handler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Reaches the client through the environment. One test expects it back unchanged in a header,
// another expects it in no error message.
const QByteArray kChave =
    QByteArrayLiteral("3f9a0c41d2b7e8655a1c0e94b7d3f2a86c1e5b09d4a7f3e2c8b16d05a9e4f7c2");

// The cloud settings of one test; nothing comes from a tavrik.ini lying around.
class ConfiguracaoNuvem {
public:
    // Members are built in the order of their declaration, not of this list, so all three
    // variables are set before the body reloads the settings. Create this object before the client
    // that should use them.
    explicit ConfiguracaoNuvem(const QString &apiUrl)
        : m_url("TAVRIK_CLOUD_API_URL", apiUrl.toUtf8()) {
        AppSettings::reload();
    }
    ~ConfiguracaoNuvem() {
        m_restaurar.reset();
        AppSettings::reload();
    }

private:
    ScopedEnv m_config{"TAVRIK_CONFIG", QByteArrayLiteral("/nonexistent/tavrik.ini")};
    ScopedEnv m_chave{"TAVRIK_CLOUD_KEY", kChave};
    ScopedEnv m_url;
    // Unsets the variables before the settings are read again.
    std::optional<int> m_restaurar = 0;
};

// The defaults describe a pairing served by the cloud. The flag, host and port are independent, so
// a test can also build half an address, or a full one with the flag off, and check that it is not
// used.
VinculacaoEntity umaVinculacao(bool servidorLocal = false, std::optional<QString> host = {},
                               std::optional<QString> porta = {},
                               QString cpfCnpj = QStringLiteral("12.345.678/0001-95")) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = QStringLiteral("Cozinha");
    v.nomeAplicativo = QStringLiteral("Zelmo");
    v.idPontoImpressao = QStringLiteral("ponto-7");
    v.servidorLocal = servidorLocal;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-42");
    v.dadosAplicativo.cpfCnpj = std::move(cpfCnpj);
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Restaurante");
    v.dadosAplicativo.aplicativo = AplicativoEnum::zelmo;
    v.dadosAplicativo.host = std::move(host);
    v.dadosAplicativo.porta = std::move(porta);
    return v;
}

// Passes both parts on as given, blank ones included, so the address tests can supply unusable
// values.
VinculacaoEntity servidorLocal(const QString &host, const QString &porta) {
    return umaVinculacao(true, host, porta);
}

// The stored pairing in memory; the read may take some time of the (fake) clock, or fail.
class VinculacaoEmMemoria : public IVinculacaoService {
public:
    // An empty `armazenada` means a device without a pairing, which is a successful read; only
    // `falhar` makes the read throw.
    explicit VinculacaoEmMemoria(std::optional<VinculacaoEntity> armazenada,
                                 std::chrono::milliseconds demora = 0ms, bool falhar = false)
        : m_armazenada(std::move(armazenada)), m_demora(demora), m_falhar(falhar) {}

    // Not a coroutine itself: it hands copies of the members to `ler`, so nothing that is still
    // running refers to this object.
    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override {
        return ler(m_armazenada, m_demora, m_falhar);
    }
    // Returns the record without keeping it; a later getFirst still gives what the constructor
    // received.
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override {
        co_return record;
    }
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override { co_return record; }

private:
    // Static and with parameters taken by value, so the coroutine frame owns all it needs. A read
    // that is still asleep can therefore finish after the client and this service are gone, as the
    // cancellation test requires.
    static QCoro::Task<std::optional<VinculacaoEntity>>
    ler(std::optional<VinculacaoEntity> armazenada, std::chrono::milliseconds demora, bool falhar) {
        // With no delay the coroutine never suspends and the read is over as soon as it is called.
        // The tests that expect an immediate failure depend on this.
        if (demora > 0ms)
            co_await Clock::instance()->sleep(demora);
        // Checked after the sleep, so a failing read can be slow as well.
        if (falhar)
            throw AppException(QStringLiteral("Falha ao ler a vinculação."));
        co_return armazenada;
    }

    std::optional<VinculacaoEntity> m_armazenada;
    std::chrono::milliseconds m_demora;
    bool m_falhar;
};

// The client shares ownership of the service. A positive `demora` holds the pairing read until the
// test advances its fake clock; zero lets it end without the event loop.
std::unique_ptr<ZelmoCloudApi> cliente(std::optional<VinculacaoEntity> vinculacao,
                                       std::chrono::milliseconds demora = 0ms,
                                       bool falhar = false) {
    return std::make_unique<ZelmoCloudApi>(
        std::make_shared<VinculacaoEmMemoria>(std::move(vinculacao), demora, falhar));
}

// A request left running while the test moves the clock or the server.
struct Desfecho {
    // Set on success and failure alike, and last, so once it is true the other fields are final.
    bool concluido = false;
    // Filled only by a getAll that succeeded; after a post or a failure it stays empty.
    QList<QJsonObject> lista;
    QString erro; // the failure's message; empty on success
};

// Takes the task and the shared outcome by value, so both live in the coroutine frame until the
// request ends, even if the test has already returned. No exception leaves it: a failure becomes
// text in `erro`.
QCoro::Task<> acompanharLista(QCoro::Task<QList<QJsonObject>> tarefa,
                              std::shared_ptr<Desfecho> desfecho) {
    try {
        desfecho->lista = co_await std::move(tarefa);
    } catch (const AppException &e) {
        // An AppException gives its bare message, which the tests compare literally; other
        // exceptions go through errorText.
        desfecho->erro = e.message();
    } catch (...) {
        desfecho->erro = errorText(std::current_exception());
    }
    desfecho->concluido = true;
}

// The same for a task without a result; success shows only as `concluido` with an empty `erro`.
QCoro::Task<> acompanhar(QCoro::Task<> tarefa, std::shared_ptr<Desfecho> desfecho) {
    try {
        co_await std::move(tarefa);
    } catch (const AppException &e) {
        desfecho->erro = e.message();
    } catch (...) {
        desfecho->erro = errorText(std::current_exception());
    }
    desfecho->concluido = true;
}

// Starts the request and returns without waiting. The task returned by acompanharLista is dropped
// on purpose; the coroutine goes on by itself and reports through the shared outcome.
std::shared_ptr<Desfecho> getAll(ZelmoCloudApi &api,
                                 QString path = QStringLiteral("/Tavrik/ponto-7"),
                                 QVariantMap query = {}) {
    auto desfecho = std::make_shared<Desfecho>();
    acompanharLista(api.getAll(std::move(query), std::move(path)), desfecho);
    return desfecho;
}

// The default empty body suits tests that look only at headers, timing or errors.
std::shared_ptr<Desfecho> post(ZelmoCloudApi &api, ColetaDados::OrderedJsonObject body = {},
                               QString path = QStringLiteral("/Tavrik/alterarStatusProducao")) {
    auto desfecho = std::make_shared<Desfecho>();
    acompanhar(api.post(std::move(body), std::move(path)), desfecho);
    return desfecho;
}

// Lets one test body cover both verbs, chosen by a column of its data table.
std::shared_ptr<Desfecho> enviar(ZelmoCloudApi &api, bool comPost) {
    return comPost ? post(api) : getAll(api);
}

// A port on which nothing listens.
quint16 portaFechada() {
    // Port 0 makes the system pick a free port. The listener closes when `probe` goes out of
    // scope, so connecting to the returned number is refused as long as no other process takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A listener whose queue of accepted connections is full: a new connection never gets through.
class ServidorLotado {
public:
    ServidorLotado() {
        // Has to be set before listen(), which passes the size on to the system.
        m_servidor.setListenBacklogSize(0);
        m_servidor.listen(QHostAddress::LocalHost, 0);
        // Nobody takes connections out of the queue any more, so the single one made by
        // `m_ocupante` keeps it full.
        m_servidor.pauseAccepting();
        m_ocupante.connectToHost(QHostAddress::LocalHost, m_servidor.serverPort());
    }
    // Waits up to 5 seconds of real time for the occupying connection. Until it stands, a client
    // could still take its place, so a test must check this before sending.
    bool lotado() { return m_ocupante.waitForConnected(5000); }
    quint16 porta() const { return m_servidor.serverPort(); }

private:
    QTcpServer m_servidor;
    QTcpSocket m_ocupante;
};

// Accepts connections and answers only when the test says so. With a read limit it stops reading,
// so an upload stalls once the system's buffers are full.
class ServidorManual : public QObject {
public:
    explicit ServidorManual(qint64 limiteLeitura = 0) {
        m_servidor.listen(QHostAddress::LocalHost, 0);
        connect(&m_servidor, &QTcpServer::newConnection, this, [this, limiteLeitura] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *conexao = m_servidor.nextPendingConnection()) {
                m_conexoes << conexao;
                if (limiteLeitura > 0) {
                    // Once the buffer holds this many bytes, Qt stops reading from the socket. The
                    // data then backs up in the system's buffers and finally at the sender.
                    conexao->setReadBufferSize(limiteLeitura);
                    // Skips the reading handler: draining the socket would make room again and the
                    // upload would never stall.
                    continue;
                }
                connect(conexao, &QTcpSocket::readyRead, this,
                        [this, conexao] { m_recebido += conexao->readAll(); });
            }
        });
    }

    quint16 porta() const { return m_servidor.serverPort(); }
    // Bytes that reached this side, read or not.
    qint64 recebidos() const {
        // With a read limit `m_recebido` stays empty and the bytes sit in the sockets; without one
        // they have moved to `m_recebido`. The sum covers both modes.
        qint64 total = m_recebido.size();
        for (const QTcpSocket *conexao : m_conexoes)
            total += conexao->bytesAvailable();
        return total;
    }
    // Looks for the blank line that ends the headers and does not check the body. It works only
    // without a read limit, since only then is `m_recebido` filled.
    bool pedidoCompleto() const { return m_recebido.contains("\r\n\r\n"); }
    // Writes the bytes as they are to each connection, so the caller supplies status line, headers
    // and body.
    void responder(const QByteArray &resposta) {
        for (QTcpSocket *conexao : std::as_const(m_conexoes))
            conexao->write(resposta);
    }

private:
    QTcpServer m_servidor;
    // The sockets belong to `m_servidor`, which deletes them with itself; this list only refers to
    // them.
    QList<QTcpSocket *> m_conexoes;
    QByteArray m_recebido;
};

// Builds a failure by hand, so the message mapping can be tested without a network. Status 0 means
// that no HTTP answer came.
FalhaHttp falha(QNetworkReply::NetworkError erro, const QString &descricao, int status = 0,
                const QByteArray &corpo = {}, bool tempoExcedido = false) {
    FalhaHttp f;
    f.erro = erro;
    f.descricao = descricao;
    f.status = status;
    f.corpo = corpo;
    f.tempoExcedido = tempoExcedido;
    return f;
}

// Its expected message is the title, a line break and the two entries joined by a comma and a
// space.
const QByteArray kCorpoErro =
    QByteArrayLiteral(R"({"title":"Pedido inválido","errors":{"messages":["Status desconhecido",)"
                      R"("Item já finalizado"]}})");
} // namespace

// The cloud point of sale's REST client against our own server on 127.0.0.1; addresses elsewhere
// are only built, never sent to.
class TstZelmoCloudApi : public QObject {
    Q_OBJECT
private slots:
    // The local API root lives as long as the process; each test starts without one.
    void init() { ZelmoCloudApi::esquecerRaizApiLocal(); }
    // Qt Test runs this after each data row too, even a failed one, so no row leaves a root behind
    // for the next.
    void cleanup() { ZelmoCloudApi::esquecerRaizApiLocal(); }

    // Each row gives the cloud setting, the pairing, the full request URL and the address of the
    // hub. The version segment is added to the API root, while the hub address drops the "/api"
    // part.
    void baseAddress_data() {
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<VinculacaoEntity>("vinculacao");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("hub");
        const QString nuvem = QStringLiteral("https://nuvem.zelmo.test/api");
        const QString naNuvem = QStringLiteral("https://nuvem.zelmo.test/api/v1/Tavrik/ponto-7");
        const QString hubNuvem = QStringLiteral("https://nuvem.zelmo.test");
        QTest::newRow("cloud") << nuvem << umaVinculacao() << naNuvem << hubNuvem;
        // The trailing slash must not double: the expected addresses equal those of the row above.
        QTest::newRow("cloud setting ending in /")
            << nuvem + u'/' << umaVinculacao() << naNuvem << hubNuvem;
        QTest::newRow("local server") << nuvem << servidorLocal(u"192.168.0.10"_qs, u"5000"_qs)
                                      << u"http://192.168.0.10:5000/api/v1/Tavrik/ponto-7"_qs
                                      << u"http://192.168.0.10:5000"_qs;
        // An IPv6 literal needs brackets in a URL, or its colons would run into the one before the
        // port.
        QTest::newRow("local server, IPv6 literal")
            << nuvem << servidorLocal(u"fe80::1"_qs, u"5000"_qs)
            << u"http://[fe80::1]:5000/api/v1/Tavrik/ponto-7"_qs << u"http://[fe80::1]:5000"_qs;
        // From here on something is missing: a usable port, a usable host or the local flag. Each
        // of these rows falls back to the cloud address; blanks count as missing.
        QTest::newRow("local server, blank port")
            << nuvem << servidorLocal(u"192.168.0.10"_qs, u"  "_qs) << naNuvem << hubNuvem;
        QTest::newRow("local server, blank host")
            << nuvem << servidorLocal(u" "_qs, u"5000"_qs) << naNuvem << hubNuvem;
        QTest::newRow("local server, no port")
            << nuvem << umaVinculacao(true, u"192.168.0.10"_qs) << naNuvem << hubNuvem;
        QTest::newRow("address of a pairing without a local server")
            << nuvem << umaVinculacao(false, u"192.168.0.10"_qs, u"5000"_qs) << naNuvem << hubNuvem;
    }
    void baseAddress() {
        QFETCH(QString, apiUrl);
        QFETCH(VinculacaoEntity, vinculacao);
        QFETCH(QString, url);
        QFETCH(QString, hub);
        ConfiguracaoNuvem configuracao(apiUrl);
        const auto api = cliente(vinculacao);
        // The address depends on the pairing, so it is compared only after the read has ended.
        await(api->aguardarProntidao());

        QCOMPARE(api->urlDe(u"/Tavrik/ponto-7"_qs).toString(), url);
        QCOMPARE(api->webSocketZelmoCloudUrl(), hub);
        // The static address has to agree with that of the client just built, as both come from
        // the same root.
        QCOMPARE(ZelmoCloudApi::baseUrl() + u"/Tavrik/ponto-7"_qs, url);
    }

    // Once a client has read a local-server pairing, clients built later in the same run use its
    // root even when their own pairing names none; a client built earlier keeps its address.
    void localRootOutlivesItsClient_data() {
        // The rows describe the third client's pairing. One without a usable address inherits the
        // root of the second client, port 5000; one with a full address of its own replaces it,
        // port 8080.
        QTest::addColumn<VinculacaoEntity>("depois");
        QTest::addColumn<QString>("url");
        QTest::newRow("blank port")
            << servidorLocal(u"192.168.0.20"_qs, u""_qs) << u"http://192.168.0.10:5000/api/v1/x"_qs;
        QTest::newRow("no local server")
            << umaVinculacao() << u"http://192.168.0.10:5000/api/v1/x"_qs;
        QTest::newRow("another local server")
            << servidorLocal(u"10.0.0.5"_qs, u"8080"_qs) << u"http://10.0.0.5:8080/api/v1/x"_qs;
    }
    void localRootOutlivesItsClient() {
        QFETCH(VinculacaoEntity, depois);
        QFETCH(QString, url);
        ConfiguracaoNuvem configuracao(u"https://nuvem.zelmo.test/api"_qs);
        const auto anterior = cliente(umaVinculacao());
        // Each client is awaited before the next is built. The order matters: this one must settle
        // on the cloud address before a local root exists.
        await(anterior->aguardarProntidao());
        const auto local = cliente(servidorLocal(u"192.168.0.10"_qs, u"5000"_qs));
        await(local->aguardarProntidao());

        const auto seguinte = cliente(depois);
        await(seguinte->aguardarProntidao());

        QCOMPARE(seguinte->urlDe(u"/x"_qs).toString(), url);
        QCOMPARE(local->urlDe(u"/x"_qs).toString(), u"http://192.168.0.10:5000/api/v1/x"_qs);
        // The later local root must not reach back to a client that is already set up.
        QCOMPARE(anterior->urlDe(u"/x"_qs).toString(), u"https://nuvem.zelmo.test/api/v1/x"_qs);
    }

    void getAllSendsTheRequestAndReadsTheList_data() {
        QTest::addColumn<bool>("local");
        QTest::newRow("cloud") << false;
        QTest::newRow("local server") << true;
    }
    void getAllSendsTheRequestAndReadsTheList() {
        QFETCH(bool, local);
        HttpTestServer server;
        server.setResponse(u"/api/v1/Tavrik/ponto-7"_qs,
                           {200, R"([{"externalId":"a","itens":[{"quantidade":2}]},{"n":null}])"});
        // A second server that must stay silent. In the local row the settings point to it, so a
        // client that ignored its pairing would be caught here.
        HttpTestServer outro;
        ConfiguracaoNuvem configuracao((local ? outro : server).baseUrl() + u"/api"_qs);
        const auto api =
            cliente(local ? servidorLocal(u"127.0.0.1"_qs, QString::number(server.port()))
                          : umaVinculacao());

        // Space, ampersand, plus and an accented letter each need encoding. A bare "&" would split
        // the value in two, and a bare "+" may be read as a space.
        const QVariantMap query{{u"idVinculacao"_qs, u"vinc 42&+é"_qs}};
        const auto desfecho = getAll(*api, u"/Tavrik/ponto-7"_qs, query);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, QString());
        QCOMPARE(desfecho->lista.size(), 2);
        QCOMPARE(desfecho->lista[0].value(u"externalId"_qs).toString(), u"a"_qs);
        QCOMPARE(desfecho->lista[0]
                     .value(u"itens"_qs)
                     .toArray()[0]
                     .toObject()
                     .value(u"quantidade"_qs)
                     .toInt(),
                 2);
        // A null inside an object is kept as a value; it does not make the list invalid.
        QVERIFY(desfecho->lista[1].value(u"n"_qs).isNull());
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &pedido = server.requests()[0];
        QCOMPARE(pedido.method, QByteArray("GET"));
        QCOMPARE(pedido.path, u"/api/v1/Tavrik/ponto-7"_qs);
        QCOMPARE(pedido.query.queryItemValue(u"idVinculacao"_qs, QUrl::FullyDecoded),
                 u"vinc 42&+é"_qs);
        QVERIFY(outro.requests().isEmpty());
    }

    // In the row "object and number" a single wrong element rejects the whole list; the good
    // objects are not returned alone.
    void getAllRejectsABodyThatIsNoListOfObjects_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("object") << QByteArray(R"({"itens":[]})");
        QTest::newRow("list of numbers") << QByteArray("[1,2]");
        QTest::newRow("object and number") << QByteArray("[{},3]");
        QTest::newRow("not JSON") << QByteArray("<html>ok</html>");
        QTest::newRow("empty") << QByteArray();
    }
    void getAllRejectsABodyThatIsNoListOfObjects() {
        QFETCH(QByteArray, corpo);
        HttpTestServer server;
        server.setDefaultResponse({200, corpo});
        ConfiguracaoNuvem configuracao(server.baseUrl() + u"/api"_qs);
        const auto api = cliente(umaVinculacao());

        const auto desfecho = getAll(*api);

        QTRY_VERIFY(desfecho->concluido);
        // Status 200 does not save the answer: with an unusable body the request fails, and one
        // message covers all rows.
        QCOMPARE(desfecho->erro,
                 u"Resposta inválida do servidor: era esperada uma lista de objetos."_qs);
    }

    void emptyListIsAList() {
        HttpTestServer server;
        // Two bytes of valid JSON, unlike the body of zero bytes, which is refused.
        server.setDefaultResponse({200, "[]"});
        ConfiguracaoNuvem configuracao(server.baseUrl() + u"/api"_qs);
        const auto api = cliente(umaVinculacao());

        const auto desfecho = getAll(*api);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, QString());
        QVERIFY(desfecho->lista.isEmpty());
    }

    // The body goes out as given: keys in the caller's order, null kept.
    void postSendsTheBodyAsGiven() {
        HttpTestServer server;
        // Status 204 has no body, so this also shows that a post does not need one to succeed.
        server.setStatus(u"/api/v1/Tavrik/alterarStatusProducao"_qs, 204);
        ConfiguracaoNuvem configuracao(server.baseUrl() + u"/api"_qs);
        const auto api = cliente(umaVinculacao());
        // The keys are deliberately not in alphabetical order. A QJsonObject would sort them and
        // move "status" to the end, which the byte comparison below would notice.
        const ColetaDados::OrderedJsonObject body{
            {u"status"_qs, 2},
            {u"dataHoraFinalizacao"_qs, nullptr},
            {u"idPedido"_qs, u"pedido-1"_qs},
            {u"idPontoImpressao"_qs, u"ponto-7"_qs},
        };

        const auto desfecho = post(*api, body);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, QString());
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &pedido = server.requests()[0];
        QCOMPARE(pedido.method, QByteArray("POST"));
        QCOMPARE(pedido.path, u"/api/v1/Tavrik/alterarStatusProducao"_qs);
        QCOMPARE(pedido.body, QByteArray(R"({"status":2,"dataHoraFinalizacao":null,)"
                                         R"("idPedido":"pedido-1","idPontoImpressao":"ponto-7"})"));
        // Only the start is compared, which leaves room for a charset parameter.
        QVERIFY(pedido.header("Content-Type").startsWith("application/json"));
    }

    void identificationHeaders_data() {
        QTest::addColumn<bool>("comPost");
        QTest::addColumn<QString>("cpfCnpj");
        QTest::addColumn<QByteArray>("digitos");
        // Punctuation and surrounding spaces are dropped: the masked CNPJ leaves 14 digits, the
        // masked CPF 11. Blank input leaves none, and the request still goes out.
        QTest::newRow("masked CNPJ")
            << false << u"12.345.678/0001-95"_qs << QByteArray("12345678000195");
        QTest::newRow("masked CPF, post")
            << true << u" 529.982.247-25 "_qs << QByteArray("52998224725");
        QTest::newRow("blank") << false << u"   "_qs << QByteArray();
        QTest::newRow("empty") << false << QString() << QByteArray();
    }
    void identificationHeaders() {
        QFETCH(bool, comPost);
        QFETCH(QString, cpfCnpj);
        QFETCH(QByteArray, digitos);
        HttpTestServer server;
        server.setDefaultResponse({200, "[]"});
        ConfiguracaoNuvem configuracao(server.baseUrl() + u"/api"_qs);
        const auto api = cliente(umaVinculacao(false, {}, {}, cpfCnpj));

        const auto desfecho = enviar(*api, comPost);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, QString());
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &pedido = server.requests()[0];
        QCOMPARE(pedido.header("Chave"), kChave);
        // Presence is checked apart from the value, because the blank rows expect a header that is
        // there but empty.
        QVERIFY(pedido.hasHeader("CPFCNPJ"));
        QCOMPARE(pedido.header("CPFCNPJ"), digitos);
        QCOMPARE(pedido.header("ISTAVRIK"), QByteArray("true"));
    }

    // Issued before the pairing read ends, a request waits for it: it goes to the local server the
    // pairing names, with the identification headers.
    void requestRightAfterConstructionWaitsForReadiness_data() {
        QTest::addColumn<bool>("comPost");
        QTest::newRow("getAll") << false;
        QTest::newRow("post") << true;
    }
    void requestRightAfterConstructionWaitsForReadiness() {
        QFETCH(bool, comPost);
        // Created before the client, whose pairing read sleeps on Clock::instance(); that sleep
        // then ends only through advance().
        FakeClock clock;
        HttpTestServer nuvem;
        HttpTestServer local;
        local.setDefaultResponse({200, "[]"});
        // The settings name the cloud server, so a request sent too early would arrive there and
        // be seen.
        ConfiguracaoNuvem configuracao(nuvem.baseUrl() + u"/api"_qs);
        const auto api = cliente(servidorLocal(u"127.0.0.1"_qs, QString::number(local.port())), 1s);

        const auto desfecho = enviar(*api, comPost);
        // Gives a request that wrongly does not wait the chance to go out before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!api->pronto());
        QVERIFY(!desfecho->concluido);
        // Exactly the delay of the read: the pairing arrives, the client becomes ready and the
        // held request proceeds.
        clock.advance(1s);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, QString());
        QVERIFY(nuvem.requests().isEmpty());
        QCOMPARE(local.requests().size(), 1);
        // The number comes from the pairing, so its presence shows that the request was built
        // after the read.
        QCOMPARE(local.requests()[0].header("CPFCNPJ"), QByteArray("12345678000195"));
        QCOMPARE(local.requests()[0].header("ISTAVRIK"), QByteArray("true"));
    }

    // A client that found no pairing, or could not read it, fails its requests at once and sends
    // nothing.
    void withoutPairingRequestsFailAtOnce_data() {
        QTest::addColumn<bool>("falharLeitura");
        QTest::addColumn<bool>("comPost");
        QTest::addColumn<QString>("erro");
        QTest::newRow("no pairing, getAll") << false << false << u"Dispositivo não vinculado."_qs;
        QTest::newRow("no pairing, post") << false << true << u"Dispositivo não vinculado."_qs;
        QTest::newRow("read failed") << true << false << u"Falha ao ler a vinculação."_qs;
    }
    void withoutPairingRequestsFailAtOnce() {
        QFETCH(bool, falharLeitura);
        QFETCH(bool, comPost);
        QFETCH(QString, erro);
        HttpTestServer server;
        ConfiguracaoNuvem configuracao(server.baseUrl() + u"/api"_qs);
        // The spy and the expected warning must be in place before the client is built, as the
        // undelayed read can fail during construction.
        QSignalSpy relatados(ErrorHandler::instance(), &ErrorHandler::errorReported);
        // The text ends in a full stop, which escape() keeps from matching any character.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^ZelmoCloudApi: Exception: "_qs +
                                                              QRegularExpression::escape(erro)));

        const auto api = cliente(std::nullopt, 0ms, falharLeitura);
        const auto desfecho = enviar(*api, comPost);

        // A plain check without turning the event loop: the request must already have failed when
        // the call returns.
        QVERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, erro);
        QVERIFY(!api->pronto());
        // The failed read is reported once; the request that fails because of it adds no second
        // report.
        QCOMPARE(relatados.size(), 1);
        QCOMPARE(relatados[0][0].toString(), u"Exception: "_qs + erro);
        // Later requests fail the same way.
        QCOMPARE(getAll(*api)->erro, erro);
        // Lets a request that was sent by mistake reach the server before the count is checked.
        QCoreApplication::processEvents();
        QVERIFY(server.requests().isEmpty());
    }

    // A request still waiting for the pairing read ends when its client is destroyed; the read
    // ending later touches nothing.
    void destroyedClientCancelsWaitingRequests() {
        FakeClock clock;
        HttpTestServer server;
        ConfiguracaoNuvem configuracao(server.baseUrl() + u"/api"_qs);
        // The delay of one second keeps the client waiting, so the request is still held back when
        // the client goes.
        auto api = cliente(umaVinculacao(), 1s);
        const auto desfecho = getAll(*api);

        // The waiting coroutine must end with an error here; left suspended, it would keep its
        // caller waiting for ever.
        api.reset();
        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, u"Requisição cancelada."_qs);
        // Wakes the read, whose client no longer exists. Finishing it must neither crash nor send
        // the held request.
        clock.advance(1s);
        QCoreApplication::processEvents();
        QVERIFY(server.requests().isEmpty());
    }

    // The rows fall into two groups. First come failures with a body, where a text title and a
    // list of messages are both needed, or else the failure's description is used. Then come
    // failures without a body, told apart by kind of error and by the time-out flag.
    void errorMessage_data() {
        QTest::addColumn<FalhaHttp>("falha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("title and two messages")
            << falha(QNetworkReply::ProtocolInvalidOperationError, u"x"_qs, 400, kCorpoErro)
            << u"Pedido inválido\nStatus desconhecido, Item já finalizado"_qs;
        // An empty list still counts as a list, so the title is used and its line break stays at
        // the end.
        QTest::newRow("title, no messages")
            << falha(QNetworkReply::InternalServerError, u"x"_qs, 500,
                     R"({"title":"Falhou","errors":{"messages":[]}})")
            << u"Falhou\n"_qs;
        // Nothing to read in the body: the failure's own description instead (found by fuzzing).
        QTest::newRow("blank title and messages")
            << falha(QNetworkReply::ProtocolInvalidOperationError, u"descrição do cliente"_qs, 400,
                     R"({"title":" ","errors":{"messages":["",""]}})")
            << u"descrição do cliente"_qs;
        // Entries that are not texts are written as JSON would write them, not dropped.
        QTest::newRow("messages that are not texts")
            << falha(QNetworkReply::ProtocolInvalidOperationError, u"x"_qs, 400,
                     R"({"title":"T","errors":{"messages":[1,true,null]}})")
            << u"T\n1, true, null"_qs;
        QTest::newRow("no title") << falha(QNetworkReply::ProtocolInvalidOperationError,
                                           u"descrição do cliente"_qs, 400,
                                           R"({"errors":{"messages":["a"]}})")
                                  << u"descrição do cliente"_qs;
        QTest::newRow("title not a text")
            << falha(QNetworkReply::ProtocolInvalidOperationError, u"descrição do cliente"_qs, 400,
                     R"({"title":7,"errors":{"messages":["a"]}})")
            << u"descrição do cliente"_qs;
        // A title alone is not enough: without the list the whole body is set aside.
        QTest::newRow("no messages")
            << falha(QNetworkReply::ProtocolInvalidOperationError, u"descrição do cliente"_qs, 400,
                     R"({"title":"T","errors":{}})")
            << u"descrição do cliente"_qs;
        QTest::newRow("body a list") << falha(QNetworkReply::ProtocolInvalidOperationError,
                                              u"descrição do cliente"_qs, 400, R"([{"title":"T"}])")
                                     << u"descrição do cliente"_qs;
        QTest::newRow("body not JSON") << falha(QNetworkReply::InternalServerError,
                                                u"descrição do cliente"_qs, 500, "<h1>Erro</h1>")
                                       << u"descrição do cliente"_qs;
        QTest::newRow("error status without body")
            << falha(QNetworkReply::ContentNotFoundError, u"server replied: Not Found"_qs, 404)
            << u"server replied: Not Found"_qs;
        // Has the same network error as the row "cancelled"; only the last argument, the time-out
        // flag, separates an expired deadline from a cancellation.
        QTest::newRow("our deadline ran out")
            << falha(QNetworkReply::OperationCanceledError, u"Operation canceled"_qs, 0, {}, true)
            << u"Tempo de conexão excedido."_qs;
        QTest::newRow("network time-out")
            << falha(QNetworkReply::TimeoutError, u"x"_qs) << u"Tempo de conexão excedido."_qs;
        QTest::newRow("cancelled")
            << falha(QNetworkReply::OperationCanceledError, u"Operation canceled"_qs)
            << u"Requisição cancelada."_qs;
        // For this kind the description "x" is ignored in favour of a fixed text, unlike the rows
        // that follow.
        QTest::newRow("no known kind")
            << falha(QNetworkReply::UnknownServerError, u"x"_qs) << u"Erro desconhecido."_qs;
        QTest::newRow("refused") << falha(QNetworkReply::ConnectionRefusedError,
                                          u"Connection refused"_qs)
                                 << u"Connection refused"_qs;
        QTest::newRow("bad certificate")
            << falha(QNetworkReply::SslHandshakeFailedError, u"SSL handshake failed"_qs)
            << u"SSL handshake failed"_qs;
        QTest::newRow("network unreachable")
            << falha(QNetworkReply::UnknownNetworkError, u"Network unreachable"_qs)
            << u"Network unreachable"_qs;
        // A description made of blanks counts as none and gives way to a general message.
        QTest::newRow("no description")
            << falha(QNetworkReply::ConnectionRefusedError, u" "_qs) << u"Erro ao buscar dados."_qs;
    }
    void errorMessage() {
        // Hides the helper function of the same name inside this test. The mapping is static, so
        // neither client nor server is needed.
        QFETCH(FalhaHttp, falha);
        QFETCH(QString, mensagem);
        QCOMPARE(ZelmoCloudApi::mensagemDeErro(falha), mensagem);
    }

    // What a real failure brings reaches the mapping: the error body, the status, the kind. No
    // message carries the key.
    void failuresBecomeMessages_data() {
        QTest::addColumn<bool>("comPost");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("semServidor");
        QTest::addColumn<QString>("mensagem");
        const QString doServico = u"Pedido inválido\nStatus desconhecido, Item já finalizado"_qs;
        QTest::newRow("error body, getAll") << false << 400 << kCorpoErro << false << doServico;
        QTest::newRow("error body, post") << true << 422 << kCorpoErro << false << doServico;
        QTest::newRow("error status without body")
            << false << 404 << QByteArray() << false << u"server replied: Not Found"_qs;
        // Status and body are unused in this row, as no server answers.
        QTest::newRow("refused") << true << 0 << QByteArray() << true << u"Connection refused"_qs;
    }
    void failuresBecomeMessages() {
        QFETCH(bool, comPost);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, semServidor);
        QFETCH(QString, mensagem);
        HttpTestServer server;
        server.setDefaultResponse({status, corpo});
        // The port without a listener makes the connection fail at once, before any HTTP status
        // exists.
        const QString endereco = semServidor
                                     ? QStringLiteral("http://127.0.0.1:%1").arg(portaFechada())
                                     : server.baseUrl();
        ConfiguracaoNuvem configuracao(endereco + u"/api"_qs);
        const auto api = cliente(umaVinculacao());

        const auto desfecho = enviar(*api, comPost);

        QTRY_VERIFY(desfecho->concluido);
        // Only the end is compared, as the network library may put text of its own, such as the
        // requested URL, in front.
        QVERIFY2(desfecho->erro.endsWith(mensagem), qPrintable(desfecho->erro));
        QVERIFY(!desfecho->erro.contains(QString::fromLatin1(kChave)));
    }

    // A connection that never gets through ends 18 seconds after the request was issued.
    void connectTimeOut() {
        FakeClock clock;
        ServidorLotado lotado;
        // Without this the request might connect, and the test would measure a different deadline.
        QVERIFY(lotado.lotado());
        ConfiguracaoNuvem configuracao(
            QStringLiteral("http://127.0.0.1:%1/api").arg(lotado.porta()));
        const auto api = cliente(umaVinculacao());

        const auto desfecho = getAll(*api);
        // The pairing read has no delay, so the request is already under way and its connection
        // deadline is the only timer.
        QCOMPARE(clock.activeTimers(), 1);
        // Checks both sides of the limit: at 17.999 seconds the request is still open, one
        // millisecond later it ends.
        clock.advance(ZelmoCloudApi::tempoConexao - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!desfecho->concluido);
        clock.advance(1ms);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, u"Tempo de conexão excedido."_qs);
    }

    // Connected, a body that stops going out ends 18 seconds after its last progress.
    void sendTimeOut() {
        FakeClock clock;
        // The listener takes in 1024 bytes and then stops reading, which stalls the upload.
        ServidorManual parado(1024);
        ConfiguracaoNuvem configuracao(
            QStringLiteral("http://127.0.0.1:%1/api").arg(parado.porta()));
        const auto api = cliente(umaVinculacao());
        // Far more than the system buffers between the two ends hold.
        const ColetaDados::OrderedJsonObject grande{{u"dados"_qs, QString(16 << 20, u'x')}};

        const auto desfecho = post(*api, grande);
        // Bytes on the other side prove that the connection stands, so what runs out next is the
        // send deadline and not the one for connecting.
        QTRY_VERIFY(parado.recebidos() > 0);
        clock.advance(ZelmoCloudApi::tempoEnvio);

        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, u"Tempo de conexão excedido."_qs);
    }

    // Once the request is out, its answer has a deadline: a read's is [cloud] request_timeout_s
    // (30 s unless set), a write's 18 s. A server that accepts and never answers fails the request
    // as timed out; an answer just within the deadline is taken.
    void answerDeadline_data() {
        QTest::addColumn<bool>("comPost");
        QTest::addColumn<QString>("configurado");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<bool>("responder");
        QTest::newRow("read, default") << false << QString() << 30 << false;
        QTest::newRow("read, set to 5 s") << false << u"5"_qs << 5 << false;
        // A setting of 0 is no usable deadline and falls back to 30 seconds.
        QTest::newRow("read, set to nonsense") << false << u"0"_qs << 30 << false;
        QTest::newRow("write") << true << QString() << 18 << false;
        QTest::newRow("read answered in time") << false << QString() << 30 << true;
    }
    void answerDeadline() {
        QFETCH(bool, comPost);
        QFETCH(QString, configurado);
        QFETCH(int, segundos);
        QFETCH(bool, responder);
        std::optional<ScopedEnv> prazo;
        // A null text leaves the variable unset. When given, it must be set before
        // ConfiguracaoNuvem reloads the settings, or the client would not see it.
        if (!configurado.isNull())
            prazo.emplace("TAVRIK_CLOUD_REQUEST_TIMEOUT_S", configurado.toUtf8());
        FakeClock clock;
        ServidorManual servidor;
        ConfiguracaoNuvem configuracao(
            QStringLiteral("http://127.0.0.1:%1/api").arg(servidor.porta()));
        const auto api = cliente(umaVinculacao());

        const auto desfecho = comPost ? post(*api, {{u"a"_qs, 1}}) : getAll(*api);
        // The answer deadline starts only when the request is out, so the clock must not move
        // before the server has it.
        QTRY_VERIFY(servidor.pedidoCompleto());
        // Gives the client a turn to notice that its upload is finished.
        QCoreApplication::processEvents();
        // For the 30 second rows this stops at 29.999 seconds, the last moment at which an answer
        // is still taken.
        clock.advance(std::chrono::seconds(segundos) - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!desfecho->concluido);
        if (responder) {
            // The declared length of 9 matches the body `[{"a":1}]` byte for byte; a larger number
            // would leave the client waiting for the rest.
            servidor.responder("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                               "Content-Length: 9\r\nConnection: close\r\n\r\n[{\"a\":1}]");
            QTRY_VERIFY(desfecho->concluido);
            QCOMPARE(desfecho->erro, QString());
            QCOMPARE(desfecho->lista.size(), 1);
            // The clock stays where it is, so the deadline cannot interfere with reading the
            // answer.
            return;
        }
        clock.advance(1ms);
        QTRY_VERIFY(desfecho->concluido);
        QCOMPARE(desfecho->erro, u"Tempo de conexão excedido."_qs);
    }
};

// Runs the tests with a QCoreApplication: sockets and coroutines need its event loop, but nothing
// here needs a display.
QTEST_GUILESS_MAIN(TstZelmoCloudApi)
#include "tst_zelmo_cloud_api.moc"
