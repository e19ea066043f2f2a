#include "fake_clock.h"
#include "http_test_server.h"
#include "test_utils.h"
#include "utils/connectivity_utils.h"
#include "utils/core/app_exception.h"

#include <QTcpServer>
#include <QTest>

namespace {
// The failure's message, or "ok" when the server answered with success.
QString resultado(const QString &url) {
    // Only AppException becomes a text. Any other exception leaves this function and fails the
    // test, so a failure of an unexpected type cannot pass for a message.
    try {
        await(ConnectivityUtils::testarConexaoIp(url));
    } catch (const AppException &e) {
        return e.message();
    }
    return QStringLiteral("ok");
}

// A port on which nothing listens.
quint16 portaFechada() {
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope, so by
    // the time the caller has the number nothing is listening on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The defaults describe a request that got no HTTP answer: status 0 and no reason text. Rows for
// an answered request pass the status, and the reason where there was one.
FalhaHttp falha(QNetworkReply::NetworkError erro, const QString &descricao, int status = 0,
                const QString &motivo = {}) {
    FalhaHttp f;
    f.erro = erro;
    f.descricao = descricao;
    f.status = status;
    f.motivo = motivo;
    return f;
}
} // namespace

// Does an HTTP server answer at an address: against our own server on 127.0.0.1, and the choice of
// message for failures that cannot be provoked there.
class TstConnectivityUtils : public QObject {
    Q_OBJECT
private slots:
    void testarConexaoIp_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("esperado");
        // Any body will do: an HTML page and an empty 204 both count as a server that answers.
        QTest::newRow("200 with a body") << 200 << QByteArray("<html></html>") << u"ok"_qs;
        QTest::newRow("204, empty") << 204 << QByteArray() << u"ok"_qs;
        QTest::newRow("404") << 404 << QByteArray() << u"Not Found"_qs;
        // The JSON body must not leak into the message, which is the status's reason text with or
        // without a body.
        QTest::newRow("404 with a body")
            << 404 << QByteArray("{\"title\":\"x\"}") << u"Not Found"_qs;
        QTest::newRow("500") << 500 << QByteArray() << u"Internal Server Error"_qs;
        QTest::newRow("503") << 503 << QByteArray() << u"Service Unavailable"_qs;
    }
    void testarConexaoIp() {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, esperado);
        HttpTestServer server;
        QVERIFY(server.isListening());
        // Set as the default response, so it is the answer whatever path the request asks for. The
        // path is then checked separately below.
        server.setDefaultResponse({status, corpo, QByteArrayLiteral("text/html")});

        QCOMPARE(resultado(server.baseUrl()), esperado);

        // Exactly one request, which shows that a failing status such as 503 is not retried. The
        // size is checked before the first element is read.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(server.requests()[0].path, u"/"_qs);
    }

    void portWithoutListenerIsPlainConnectionFailure() {
        QCOMPARE(resultado(QStringLiteral("http://127.0.0.1:%1").arg(portaFechada())),
                 u"Não foi possível se conectar com o servidor"_qs);
    }

    // A server that accepts and never answers: the test gives up after its deadline on the clock.
    void silentServerTimesOut() {
        using namespace std::chrono_literals;
        // Created before the coroutine starts, so that its deadline is counted on this clock and
        // not in real time.
        FakeClock clock;
        QTcpServer mudo;
        QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
        QString mensagem;
        // The address and the pointer are parameters, so they live in the coroutine's frame after
        // the temporary lambda is gone. The message is declared before the task and so outlives
        // it.
        QCoro::Task<> teste = [](QString url, QString *mensagem) -> QCoro::Task<> {
            try {
                co_await ConnectivityUtils::testarConexaoIp(url);
                *mensagem = u"ok"_qs;
            } catch (const AppException &e) {
                *mensagem = e.message();
            }
        }(QStringLiteral("http://127.0.0.1:%1").arg(mudo.serverPort()), &mensagem);
        // The clock stands still until the client has connected. The server never takes the
        // connection or writes to it, so from here only the deadline can end the test.
        QTRY_VERIFY(mudo.hasPendingConnections());
        // One millisecond short of the deadline nothing may have happened yet. The real 50 ms wait
        // lets the event loop deliver a time-out that came too early, which the next check would
        // catch.
        clock.advance(ConnectivityUtils::prazoTeste - 1ms);
        QTest::qWait(50);
        QCOMPARE(mensagem, QString());
        // The two steps add up to exactly prazoTeste, so the deadline itself already counts as
        // exceeded.
        clock.advance(1ms);
        QTRY_COMPARE(mensagem, u"Tempo limite de conexão excedido."_qs);
        // Runs the coroutine to its end before the server, the message and the clock go out of
        // scope.
        await(std::move(teste));
    }

    // Not a failure of the request: nothing is sent.
    void addressThatIsNotOneFailsBeforeSending_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("blank host") << u"http://  :5000"_qs;
        QTest::newRow("no host") << u"http://:5000"_qs;
        QTest::newRow("port not a number") << u"http://127.0.0.1:porta"_qs;
        QTest::newRow("not http") << u"ftp://127.0.0.1:21"_qs;
        QTest::newRow("empty") << QString();
    }
    void addressThatIsNotOneFailsBeforeSending() {
        QFETCH(QString, url);
        QCOMPARE(resultado(url), u"Endereço inválido: "_qs + url);
    }

    void mensagemFalha_data() {
        QTest::addColumn<FalhaHttp>("falha");
        QTest::addColumn<QString>("mensagem");
        // Once there is a status, the reason text is the whole message and the description is
        // ignored: "Not Found", not "server replied: Not Found".
        QTest::newRow("answered 404")
            << falha(QNetworkReply::ContentNotFoundError, u"server replied: Not Found"_qs, 404,
                     u"Not Found"_qs)
            << u"Not Found"_qs;
        // Without a reason text the message is built from the number, and the description "x" is
        // still not used.
        QTest::newRow("answered without a reason text")
            << falha(QNetworkReply::ServiceUnavailableError, u"x"_qs, 503) << u"Erro HTTP 503"_qs;
        QTest::newRow("time-out") << falha(QNetworkReply::TimeoutError,
                                           u"Socket operation timed out"_qs)
                                  << u"Tempo limite de conexão excedido."_qs;
        QTest::newRow("proxy time-out") << falha(QNetworkReply::ProxyTimeoutError, u"x"_qs)
                                        << u"Tempo limite de conexão excedido."_qs;
        // A cancelled request is not reported as a time-out. Like the two rows after it, it keeps
        // the general sentence and adds the description after a colon.
        QTest::newRow("cancelled")
            << falha(QNetworkReply::OperationCanceledError, u"Operation canceled"_qs)
            << u"Não foi possível se conectar com o servidor: Operation canceled"_qs;
        QTest::newRow("bad certificate")
            << falha(QNetworkReply::SslHandshakeFailedError, u"SSL handshake failed"_qs)
            << u"Não foi possível se conectar com o servidor: SSL handshake failed"_qs;
        QTest::newRow("closed before answering")
            << falha(QNetworkReply::RemoteHostClosedError, u"Connection closed"_qs)
            << u"Não foi possível se conectar com o servidor: Connection closed"_qs;
        // These three rows share one error code, so the description decides: "Network unreachable"
        // blames the internet connection, while an unreachable host or an empty description gives
        // the general sentence.
        QTest::newRow("network unreachable")
            << falha(QNetworkReply::UnknownNetworkError, u"Network unreachable"_qs)
            << u"Conexão com a internet indisponível."_qs;
        QTest::newRow("host unreachable")
            << falha(QNetworkReply::UnknownNetworkError, u"Host unreachable"_qs)
            << u"Não foi possível se conectar com o servidor"_qs;
        QTest::newRow("socket error without a description")
            << falha(QNetworkReply::UnknownNetworkError, QString())
            << u"Não foi possível se conectar com o servidor"_qs;
        // For a refused connection and an unknown host the description is left out, unlike the
        // rows that append it.
        QTest::newRow("refused") << falha(QNetworkReply::ConnectionRefusedError,
                                          u"Connection refused"_qs)
                                 << u"Não foi possível se conectar com o servidor"_qs;
        QTest::newRow("host not found")
            << falha(QNetworkReply::HostNotFoundError, u"Host servidor not found"_qs)
            << u"Não foi possível se conectar com o servidor"_qs;
    }
    void mensagemFalha() {
        QFETCH(FalhaHttp, falha);
        QFETCH(QString, mensagem);
        QCOMPARE(ConnectivityUtils::mensagemFalha(falha), mensagem);
    }
};

// Needs no display: this main creates a QCoreApplication, which is enough for the event loop and
// the network.
QTEST_GUILESS_MAIN(TstConnectivityUtils)
#include "tst_connectivity_utils.moc"
