/*
 * Runs ApiVinculacao over local sockets against PairingTestServer while its time comes from a fake
 * clock, so ping intervals and time limits are reached by advancing the clock instead of waiting.
 * Tests start `vincular`, let the callbacks fill a Recebido, then compare that with the handshakes
 * and messages the server logged. Network traffic still needs the event loop, which is why checks
 * on arrivals use QTRY macros or the server's waiting helpers. Before the clock moves, a test
 * first waits until the traffic it depends on has arrived; otherwise the step could pass before
 * the client had armed its timer.
 */
#include "fake_clock.h"
#include "pairing_service_fixture.h"
#include "test_utils.h"
#include "utils/core/error_handler.h"
#include "vinculacao_pkg/api/api_vinculacao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Compared character by character with the texts the server logged, so a change of spacing or key
// order in the client's messages breaks these tests.
const QString kPing = QStringLiteral(R"({"evento":"ping"})");
const QString kRenovacao = QStringLiteral(R"({"evento":"codigo-expirado"})");

// What the callbacks received, and in which order.
struct Recebido {
    QList<Vinculacao> codigos;
    QList<DadosAplicativo> vinculacoes;
    // Both callbacks append here as well as to their own list, since two separate lists could not
    // show which callback ran first.
    QStringList ordem;

    // The callback captures this object by pointer, so the Recebido must stay at the same address
    // for as long as the client may call it.
    IApiVinculacao::OnCodigo onCodigo() {
        return [this](const Vinculacao &v) {
            codigos << v;
            ordem << QStringLiteral("codigo");
        };
    }
    IApiVinculacao::OnVinculacao onVinculacao() {
        return [this](const DadosAplicativo &d) {
            vinculacoes << d;
            ordem << QStringLiteral("vinculacao");
        };
    }
};

// Every call builds new callbacks over the same Recebido, so a connection and its later renewals
// collect their codes in one list.
QCoro::Task<> vincular(ApiVinculacao &api, Recebido &recebido,
                       const QString &documento = QStringLiteral("529.982.247-25")) {
    return api.vincular(recebido.onCodigo(), recebido.onVinculacao(), documento,
                        AplicativoVinculadoEnum::tavrik);
}

// Gives the bare message, without the "Exception: " prefix that `Execucao::erro` carries. Only
// AppException is caught; another type of exception leaves the helper and fails the test.
QString falhaDe(QCoro::Task<> task) {
    try {
        await(std::move(task));
    } catch (const AppException &e) {
        return e.message();
    }
    return {};
}

// A port on which nothing listens.
quint16 portaFechada() {
    QTcpServer probe;
    // Port 0 makes the system choose a free port. The probe's destructor releases it on return,
    // after the number has been read.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The station id is a number here and the server flag a boolean, so the pairing test can check
// that the client keeps JSON types in the details.
QJsonObject detalhesQuastel() {
    return {{QStringLiteral("NomeDispositivo"), QStringLiteral("Chapa")},
            {QStringLiteral("IdPontoImpressao"), 12},
            {QStringLiteral("NomeAplicativo"), QStringLiteral("Quastel PDV")},
            {QStringLiteral("ServidorLocal"), true}};
}

// A client of our own pairing service, on a fake clock.
struct Servico : ServicoVinculacao {
    // Base members are built before this one and destroyed after it: the settings are in place
    // when the client is created, and the clock and server still exist while it is torn down.
    ApiVinculacao api;
    Recebido recebido;

    // Connects and waits for the service's first code.
    bool conectar() {
        // The task ends with the handshake, while the code is a message of its own that may come
        // later, hence the second wait. A timeout gives false, which callers must check with
        // QVERIFY so that the test itself stops.
        await(vincular(api, recebido));
        return QTest::qWaitFor([this] { return recebido.codigos.size() == 1; });
    }
};

QString json(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Starts from a valid pairing and replaces one field, so a rejection can only come from that
// field. For example, key "Porta" with 5432 gives a message whose port is a JSON number instead of
// text.
QString vinculacaoCom(const QString &chave, const QJsonValue &valor) {
    QJsonObject data = PairingTestServer::dadosVinculacao(1, detalhesQuastel());
    data.insert(chave, valor);
    return json(
        {{QStringLiteral("evento"), QStringLiteral("vinculacao")}, {QStringLiteral("data"), data}});
}
} // namespace

// The client of the pairing service against our own test service.
class TstApiVinculacao : public QObject {
    Q_OBJECT

private slots:
    void opensThePairingPathWithTheKey_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<bool>("barraFinal");
        QTest::newRow("masked cpf") << "529.982.247-25"
                                    << "52998224725" << false;
        QTest::newRow("masked cnpj, spaces") << " 11.444.777/0001-61 "
                                             << "11444777000161" << false;
        // With a base address ending in "/", plain joining would give "//api/v1/..." and the path
        // comparison would fail.
        QTest::newRow("digits, base address ending in /") << "52998224725"
                                                          << "52998224725" << true;
    }
    void opensThePairingPathWithTheKey() {
        QFETCH(QString, documento);
        QFETCH(QString, digitos);
        QFETCH(bool, barraFinal);
        FakeClock clock;
        const QByteArray chave = PairingSettings::chaveAleatoria();
        PairingTestServer server(chave);
        // Must come before the client is created, so that the client finds the address and key of
        // this test's server.
        PairingSettings settings(server.baseUrl() + (barraFinal ? "/" : ""), chave);
        ApiVinculacao api;
        Recebido recebido;

        await(vincular(api, recebido, documento));

        // Checked before constFirst(), which must not be called on an empty list.
        QCOMPARE(server.handshakes().size(), 1);
        const PairingTestServer::Handshake handshake = server.handshakes().constFirst();
        QCOMPARE(handshake.path, QStringLiteral("/api/v1/gerar-codigo/") + digitos);
        // The 1 stands for AplicativoVinculadoEnum::tavrik, the product that the `vincular` helper
        // passes.
        QCOMPARE(handshake.query.toString(), QStringLiteral("aplicativo=1"));
        QCOMPARE(handshake.chave, chave);
        QVERIFY(handshake.aceito);
        QTRY_COMPARE(recebido.codigos.size(), 1);
        QCOMPARE(recebido.codigos[0].codigo, QStringLiteral("codigo-1"));
        // Exact equality works because the fake clock stands still between the server's stamping
        // of the code and this check.
        QCOMPARE(recebido.codigos[0].dataExpiracao, clock.now().addSecs(60));
        QVERIFY(recebido.vinculacoes.isEmpty());
    }

    void pingsEvery30SecondsWhileListening() {
        Servico f;
        QVERIFY(f.conectar());

        // Stops one second short of the interval, so a ping sent too early would be logged ahead
        // of the renewal.
        f.clock.advance(29s);
        // A renewal marks this moment in the stream: no ping may arrive before it.
        await(vincular(f.api, f.recebido));
        QVERIFY(f.server.esperarMensagens(1));
        // Completes the 30 seconds counted from the connection. The ping is due now although a
        // renewal went out at second 29, so a renewal does not restart the interval.
        f.clock.advance(1s);
        QVERIFY(f.server.esperarMensagens(2));
        QCOMPARE(f.server.mensagens(), QStringList({kRenovacao, kPing}));
        // Pings fall at seconds 30, 60 and 90: two more in this step, which makes three pings and,
        // with the renewal, four messages.
        f.clock.advance(60s);
        QVERIFY(f.server.esperarMensagens(4));
        QCOMPARE(f.server.contar(kPing), 3);
    }

    void renewalSendsOneMessageOnTheSameSocket() {
        Servico f;
        QVERIFY(f.conectar());

        await(vincular(f.api, f.recebido));

        // The service's answer comes after whatever the device sent before it.
        QTRY_COMPARE(f.recebido.codigos.size(), 2);
        QCOMPARE(f.recebido.codigos[1].codigo, QStringLiteral("codigo-2"));
        QCOMPARE(f.server.mensagens(), QStringList{kRenovacao});
        // The list of messages alone would not reveal a second connection, so both the handshakes
        // and the accepted sockets are counted.
        QCOMPARE(f.server.handshakes().size(), 1);
        QCOMPARE(f.server.conexoesAceitas(), 1);
    }

    // One renewal at a time: it ends when the service answers, and a request made meanwhile
    // sends nothing and ends with the same answer.
    void renewalWaitsForItsAnswerAndIsShared() {
        Servico f;
        QVERIFY(f.conectar());
        // With automatic answers off, the renewal stays pending until the test sends a code
        // itself.
        f.server.setResponderRenovacao(false);

        const auto primeira = iniciar(vincular(f.api, f.recebido));
        // The first renewal must have reached the server before the second request starts; only
        // then is the second one certain to fall inside a pending renewal.
        QVERIFY(f.server.esperarMensagens(1));
        const auto segunda = iniciar(vincular(f.api, f.recebido));
        // The last millisecond before the limit: both requests must still be waiting, neither
        // finished early nor failed.
        f.clock.advance(ApiVinculacao::tempoRenovacao - 1ms);
        QVERIFY(!primeira->concluido);
        QVERIFY(!segunda->concluido);

        const QString codigo = f.server.enviarNovoCodigo();
        QTRY_VERIFY(primeira->concluido && segunda->concluido);
        QCOMPARE(primeira->erro, QString());
        QCOMPARE(segunda->erro, QString());
        // One code from connecting and one from the renewal. Two requests shared the answer, yet
        // the callback ran once for it, not once per request.
        QCOMPARE(f.recebido.codigos.size(), 2);
        QCOMPARE(f.recebido.codigos[1].codigo, codigo);
        // The ping marks the end of what the device sent before it.
        f.clock.advance(ApiVinculacao::intervaloPing);
        QTRY_COMPARE(f.server.contar(kPing), 1);
        QCOMPARE(f.server.mensagens(), QStringList({kRenovacao, kPing}));
    }

    // A renewal the service leaves unanswered fails after the time allowed for connecting, and
    // closes the channel: no late answer can follow, and the next request connects again.
    void unansweredRenewalClosesTheChannel() {
        Servico f;
        QVERIFY(f.conectar());
        f.server.setResponderRenovacao(false);

        const auto execucao = iniciar(vincular(f.api, f.recebido));
        QVERIFY(f.server.esperarMensagens(1));
        // The limit is split into all but one millisecond and then the last one, which pins the
        // exact moment of failure.
        f.clock.advance(ApiVinculacao::tempoRenovacao - 1ms);
        QVERIFY(!execucao->concluido);
        f.clock.advance(1ms);

        QTRY_VERIFY(execucao->concluido);
        QCOMPARE(execucao->erro, QStringLiteral("Exception: Tempo de conexão excedido."));
        QVERIFY(!f.api.temCanal());
        QVERIFY(!f.api.pingAtivo());
        // The client drops its channel at once, but the server learns of it through the network,
        // so its side is waited for separately.
        QVERIFY(f.server.esperarFechamento());
        await(vincular(f.api, f.recebido));
        // A second handshake shows that the request opened a new connection instead of sending a
        // renewal on the old one.
        QCOMPARE(f.server.handshakes().size(), 2);
    }

    void secondRequestWhileConnectingSharesTheConnection() {
        Servico f;

        // `iniciar` runs the request up to its first suspension and returns, so the next line
        // makes its request while this one is still connecting.
        const auto primeira = iniciar(vincular(f.api, f.recebido));
        const auto segunda = iniciar(vincular(f.api, f.recebido));

        QTRY_VERIFY(primeira->concluido && segunda->concluido);
        QCOMPARE(primeira->erro, QString());
        QCOMPARE(segunda->erro, QString());
        QTRY_COMPARE(f.recebido.codigos.size(), 1);
        QCOMPARE(f.server.handshakes().size(), 1);
        // The second request must not count as a renewal: there is no code to renew yet, so the
        // device sends nothing.
        QVERIFY(f.server.mensagens().isEmpty());
    }

    void pairingClosesTheSocketAndStopsThePing() {
        Servico f;
        QVERIFY(f.conectar());

        f.server.enviarVinculacao(PairingTestServer::dadosVinculacao(
            1, detalhesQuastel(), QStringLiteral("10.0.0.5"), QStringLiteral("5432")));

        QTRY_COMPARE(f.recebido.vinculacoes.size(), 1);
        const DadosAplicativo dados = f.recebido.vinculacoes[0];
        QCOMPARE(dados.idVinculacaoAplicativo, QStringLiteral("vinc-77"));
        QCOMPARE(dados.cpfCnpj, QStringLiteral("11222333000181"));
        QCOMPARE(dados.nomeEmpresa, QStringLiteral("Cantina Boa Mesa"));
        QCOMPARE(dados.idCliente, qint64(4321));
        QCOMPARE(dados.aplicativo, AplicativoEnum::quastel);
        QCOMPARE(dados.host.value_or(QString()), QStringLiteral("10.0.0.5"));
        QCOMPARE(dados.porta.value_or(QString()), QStringLiteral("5432"));
        // Tested first because the next lines dereference the optional.
        QVERIFY(dados.detalhes);
        QCOMPARE(dados.detalhes->value(QStringLiteral("NomeDispositivo")).toString(),
                 QStringLiteral("Chapa"));
        // Still a number at this stage; turning the station id into text is left to the code that
        // builds the stored record.
        QCOMPARE(dados.detalhes->value(QStringLiteral("IdPontoImpressao")).toInt(), 12);
        QCOMPARE(dados.detalhes->value(QStringLiteral("ServidorLocal")), QVariant(true));

        QVERIFY(!f.api.temCanal());
        QVERIFY(!f.api.pingAtivo());
        QVERIFY(f.server.esperarFechamento());
        // A ping or time limit left armed would still be counted here, even if it never sent
        // anything.
        QTRY_COMPARE(f.clock.activeTimers(), 0);
        // Three ping intervals go by. No ping was due before the pairing either, so the whole log
        // must be empty.
        f.clock.advance(90s);
        QVERIFY(f.server.mensagens().isEmpty());
    }

    // The service may pair at once, before the request has seen the handshake end: nothing of
    // the connection outlives the pairing.
    void pairingRightAfterTheHandshake() {
        Servico f;
        // Without the automatic code, the pairing is the first message the client gets after the
        // handshake.
        f.server.setCodigoAoConectar(false);
        connect(&f.server, &PairingTestServer::conectado, &f.server,
                [&f] { f.server.enviarVinculacao(PairingTestServer::dadosVinculacao(2, {})); });

        // The request must still end without an error, even if the pairing has already closed its
        // channel by the time it resumes.
        await(vincular(f.api, f.recebido));

        QTRY_COMPARE(f.recebido.vinculacoes.size(), 1);
        QVERIFY(!f.api.temCanal());
        QVERIFY(!f.api.pingAtivo());
        QTRY_COMPARE(f.clock.activeTimers(), 0);
    }

    void pairingWithoutServerOrDetails() {
        Servico f;
        await(vincular(f.api, f.recebido));

        f.server.enviarVinculacao(PairingTestServer::dadosVinculacao(2, {}));

        QTRY_COMPARE(f.recebido.vinculacoes.size(), 1);
        QCOMPARE(f.recebido.vinculacoes[0].aplicativo, AplicativoEnum::zelmo);
        // Missing fields must stay empty optionals, so that later code can tell "not sent" from a
        // value that was sent.
        QVERIFY(!f.recebido.vinculacoes[0].host);
        QVERIFY(!f.recebido.vinculacoes[0].porta);
        QVERIFY(!f.recebido.vinculacoes[0].detalhes);
    }

    // Each row has a single defect. `reportada` is true for unreadable messages and for known
    // events with bad content, and false for an unknown or missing event, which is skipped
    // silently.
    void malformedMessagesAreReportedAndIgnored_data() {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("reportada");
        QTest::newRow("not JSON") << "{evento: codigo" << true;
        QTest::newRow("JSON array") << "[1, 2]" << true;
        QTest::newRow("code without data") << R"({"evento":"codigo"})" << true;
        QTest::newRow("code without expiry")
            << R"({"evento":"codigo","data":{"codigo":"X1"}})" << true;
        QTest::newRow("code with a bad expiry")
            << R"({"evento":"codigo","data":{"codigo":"X1","dataExpiracao":"amanhã"}})" << true;
        QTest::newRow("numeric code")
            << R"({"evento":"codigo","data":{"codigo":7,"dataExpiracao":"2024-03-05T14:20:00"}})"
            << true;
        QTest::newRow("pairing with an unknown product")
            << vinculacaoCom(QStringLiteral("Aplicativo"), 9) << true;
        QTest::newRow("pairing with a text client id")
            << vinculacaoCom(QStringLiteral("IdCliente"), QStringLiteral("4321")) << true;
        // A plain conversion to integer would cut 43.5 to 43 and store a wrong client, so the
        // fraction has to be refused.
        QTest::newRow("pairing with a fractional client id")
            << vinculacaoCom(QStringLiteral("IdCliente"), 43.5) << true;
        // A default QJsonValue is null, so the key is present but holds no value.
        QTest::newRow("pairing without company name")
            << vinculacaoCom(QStringLiteral("NomeEmpresa"), QJsonValue()) << true;
        QTest::newRow("pairing with a numeric port")
            << vinculacaoCom(QStringLiteral("Porta"), 5432) << true;
        QTest::newRow("pairing with details as a list")
            << vinculacaoCom(QStringLiteral("Detalhes"), QJsonArray{1}) << true;
        QTest::newRow("other event") << R"({"evento":"manutencao","data":{}})" << false;
        QTest::newRow("no event") << R"({"data":{"codigo":"X1"}})" << false;
    }
    void malformedMessagesAreReportedAndIgnored() {
        QFETCH(QString, mensagem);
        QFETCH(bool, reportada);
        Servico f;
        QVERIFY(f.conectar());
        // Created after connecting, so it counts only what is reported from here on.
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);

        f.server.enviarTexto(mensagem);
        // Messages arrive in order: once this code is in, the bad one was handled.
        f.server.enviarNovoCodigo();

        QTRY_COMPARE(f.recebido.codigos.size(), 2);
        QCOMPARE(f.recebido.codigos[1].codigo, QStringLiteral("codigo-2"));
        // Exactly one report for a bad message: none would hide the problem, and two would mean it
        // was handled twice.
        QCOMPARE(reported.count(), reportada ? 1 : 0);
        QVERIFY(f.recebido.vinculacoes.isEmpty());
        // One bad message must not cost the connection: the channel, the ping and the socket all
        // survive it.
        QVERIFY(f.api.temCanal());
        QVERIFY(f.api.pingAtivo());
        QCOMPARE(f.server.conexoesAbertas(), 1);
    }

    void refusedConnection() {
        FakeClock clock;
        PairingSettings settings(QStringLiteral("ws://127.0.0.1:%1").arg(portaFechada()));
        ApiVinculacao api;
        Recebido recebido;

        QCOMPARE(falhaDe(vincular(api, recebido)),
                 QStringLiteral("Não foi possível conectar ao servidor."));
        QVERIFY(!api.temCanal());
        // The time limit armed for the attempt has to be cancelled when the attempt fails early,
        // or it would fire later for a connection that is gone.
        QTRY_COMPARE(clock.activeTimers(), 0);
    }

    void silentServerTimesOutAfter20Seconds() {
        FakeClock clock;
        QTcpServer silent; // accepts the connection and never answers the handshake
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        PairingSettings settings(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()));
        ApiVinculacao api;
        Recebido recebido;

        const auto execucao = iniciar(vincular(api, recebido));
        QVERIFY(silent.waitForNewConnection(5000));
        std::unique_ptr<QTcpSocket> peer(silent.nextPendingConnection());
        // QTRY runs the event loop, which lets the client send its request. From here on it waits
        // only for the answer, so the limit is tested in that phase.
        QTRY_VERIFY(peer->bytesAvailable() > 0); // the handshake request is in
        // 19,999 ms and then 1 ms make up the 20 seconds, so both a shorter and a longer limit
        // would fail.
        clock.advance(19999ms);
        QVERIFY(!execucao->concluido);
        clock.advance(1ms);

        QTRY_VERIFY(execucao->concluido);
        QCOMPARE(execucao->erro, QStringLiteral("Exception: Tempo de conexão excedido."));
        QVERIFY(!api.temCanal());
        QVERIFY(!api.pingAtivo());
    }

    // The service refuses a wrong key or path at the handshake.
    void refusedHandshake_data() {
        QTest::addColumn<bool>("chaveCerta");
        QTest::addColumn<QString>("documento");
        QTest::newRow("wrong key") << false << "52998224725";
        QTest::newRow("no document") << true << "";
    }
    // A false `chaveCerta` gives the client a second random key that differs from the server's.
    // The empty document leaves the path without digits.
    void refusedHandshake() {
        QFETCH(bool, chaveCerta);
        QFETCH(QString, documento);
        FakeClock clock;
        const QByteArray chave = PairingSettings::chaveAleatoria();
        PairingTestServer server(chave);
        PairingSettings settings(server.baseUrl(),
                                 chaveCerta ? chave : PairingSettings::chaveAleatoria());
        ApiVinculacao api;
        Recebido recebido;

        const QString falha = falhaDe(vincular(api, recebido, documento));

        QVERIFY2(falha.startsWith(QStringLiteral("Erro ao buscar código: ")), qPrintable(falha));
        QVERIFY2(falha.contains(QStringLiteral("404")), qPrintable(falha));
        // The request did arrive and was turned down, which sets this failure apart from a server
        // that could not be reached.
        QCOMPARE(server.handshakes().size(), 1);
        QVERIFY(!server.handshakes()[0].aceito);
        QCOMPARE(server.conexoesAceitas(), 0);
        QVERIFY(!api.temCanal());
    }

    void serviceClosingTheSocketMeansANewConnectionNextTime() {
        Servico f;
        QVERIFY(f.conectar());

        f.server.fecharConexoes();
        // The closing reaches the client through the event loop, so its state changes some time
        // after the call above.
        QTRY_VERIFY(!f.api.temCanal());
        QVERIFY(!f.api.pingAtivo());

        await(vincular(f.api, f.recebido));
        QCOMPARE(f.server.handshakes().size(), 2);
        QTRY_COMPARE(f.recebido.codigos.size(), 2);
        // The server goes on numbering across connections. This code came from the new handshake,
        // since no renewal message was sent.
        QCOMPARE(f.recebido.codigos[1].codigo, QStringLiteral("codigo-2"));
        QCOMPARE(f.server.contar(kRenovacao), 0);
    }

    void testCompanyPairsWithoutConnecting_data() {
        QTest::addColumn<QString>("documento");
        QTest::newRow("masked") << "11.222.333/0001-81";
        QTest::newRow("digits") << "11222333000181";
        QTest::newRow("spaces around") << "  11222333000181 ";
    }
    void testCompanyPairsWithoutConnecting() {
        QFETCH(QString, documento);
        // The server runs although it is not needed: its empty handshake list at the end is the
        // proof that nothing connected.
        Servico f;

        await(vincular(f.api, f.recebido, documento));
        // Added after the await, so the order check shows that both callbacks ran before the task
        // ended.
        f.recebido.ordem << QStringLiteral("concluiu");

        QCOMPARE(f.recebido.ordem, QStringList({"codigo", "vinculacao", "concluiu"}));
        QVERIFY(!f.api.temCanal());
        QCOMPARE(f.recebido.codigos[0].codigo, QString());
        QCOMPARE(f.recebido.codigos[0].dataExpiracao, f.clock.now().addSecs(300));
        const DadosAplicativo dados = f.recebido.vinculacoes[0];
        bool numero = false;
        const int id = dados.idVinculacaoAplicativo.toInt(&numero);
        // `toInt` returns 0 for text that is no number, and 0 lies in the range, so the flag is
        // needed to catch that case.
        QVERIFY(numero && id >= 0 && id <= 998);
        QCOMPARE(dados.cpfCnpj, QStringLiteral("11222333000181"));
        QCOMPARE(dados.nomeEmpresa, QStringLiteral("Empresa de Testes"));
        QCOMPARE(dados.idCliente, qint64(808));
        QCOMPARE(dados.aplicativo, AplicativoEnum::lojaTeste);
        QVERIFY(!dados.host);
        QVERIFY(!dados.porta);
        // The fallback to an empty map turns missing details into a failed comparison instead of a
        // dereference of an empty optional.
        QCOMPARE(dados.detalhes.value_or(QVariantMap()),
                 QVariantMap({{QStringLiteral("NomeDispositivo"), QStringLiteral("Cozinha")},
                              {QStringLiteral("IdPontoImpressao"), QStringLiteral("1")},
                              {QStringLiteral("NomeAplicativo"), QStringLiteral("Tavrik")}}));
        QVERIFY(f.server.handshakes().isEmpty());
    }

    void destroyedWhileConnecting() {
        FakeClock clock;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        PairingSettings settings(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()));
        // Held by pointer so that the test can destroy the client in the middle of its request.
        auto api = std::make_unique<ApiVinculacao>();
        Recebido recebido;
        const auto execucao = iniciar(vincular(*api, recebido));
        QVERIFY(silent.waitForNewConnection(5000));

        // The request is suspended at this point. It must resume and end with an error; otherwise
        // its caller would wait forever.
        api.reset();

        QTRY_VERIFY(execucao->concluido);
        QVERIFY(execucao->erro.startsWith(QStringLiteral("Exception: Erro ao buscar código: ")));
    }

    void expiryTimes_data() {
        // Built in the machine's own zone, and the UTC and offset texts are derived from it, so
        // the rows hold wherever the test runs. On a machine at UTC, the offset row reads
        // 11:12:30-03:00 for 14:12:30.
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 12, 30));
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDateTime>("instante");
        QTest::newRow("local, no zone") << "2024-03-05T14:12:30" << local;
        QTest::newRow("UTC") << local.toUTC().toString(Qt::ISODate) << local;
        QTest::newRow("offset") << local.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate) << local;
        // QDateTime keeps milliseconds, so .1234567 is cut to 123 ms.
        QTest::newRow("seven fractional digits")
            << "2024-03-05T14:12:30.1234567" << local.addMSecs(123);
    }
    void expiryTimes() {
        QFETCH(QString, texto);
        QFETCH(QDateTime, instante);
        const Vinculacao vinculacao =
            Vinculacao::fromMap({{QStringLiteral("codigo"), QStringLiteral("A1")},
                                 {QStringLiteral("dataExpiracao"), texto}});
        // This compares instants only, and a UTC value for the same moment would pass, so the time
        // spec and the wall-clock time are checked on their own.
        QCOMPARE(vinculacao.dataExpiracao, instante);
        // Shown and counted down in local time.
        QCOMPARE(vinculacao.dataExpiracao.timeSpec(), Qt::LocalTime);
        QCOMPARE(vinculacao.dataExpiracao.time(), instante.time());
    }
};

// Provides a QCoreApplication, whose event loop the sockets need, without requiring a display.
QTEST_GUILESS_MAIN(TstApiVinculacao)
#include "tst_api_vinculacao.moc"
