/*
 * Drives PedidoHubZelmo end to end over real HTTP and hub connections to a CloudTestServer in the
 * same process. For each test init() starts the server, points the environment settings at it,
 * stores a pairing and builds the source; cleanup() takes this down in the reverse sense, source
 * before server. Tests act through the source or the server, then check the recorded requests, the
 * statuses in m_status and the signals that monitorar() collects. What arrives over the network is
 * awaited with QTRY macros, because it needs the event loop to run.
 */
#include "app/modules/pedido/hubs/pedido_hub_zelmo.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "app/shared/signalr/hub_connection.h"
#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "fake_clock.h"
#include "flow_fakes.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"

#include <QDir>
#include <QTest>

namespace {
// The server is built with this key and the environment gets the same one, so hubMessages() can
// expect it unchanged in the "Chave" header.
const QByteArray chave = QByteArray(64, 'a');
// Digits only, while vinculacao() holds the same number with punctuation: a header equal to this
// value shows that 11.222.333/0001-81 was stripped before sending.
const QString cnpj = QStringLiteral("11222333000181");

// Waits for the task and gives the text of its error, or an empty string when it succeeds. Tests
// use the empty result as the sign of success.
QString falha(QCoro::Task<> task) {
    try {
        await(std::move(task));
    } catch (const std::exception &) {
        return errorText(std::current_exception());
    }
    return {};
}

// Joins the log files found under the current directory. A file that cannot be opened is passed
// over, so a missing text shows up as a failed check in the caller.
QString logs() {
    QString texto;
    for (const QFileInfo &arquivo : QDir(u"logs"_qs).entryInfoList({u"log_*"_qs})) {
        QFile f(arquivo.filePath());
        if (f.open(QIODevice::ReadOnly))
            texto += QString::fromUtf8(f.readAll());
    }
    return texto;
}
} // namespace

// The cloud order source against our stand-in of the cloud service (REST and hub on one port).
class TstPedidoHubZelmo : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedWorkingDir> m_dir;
    std::unique_ptr<ScopedEnv> m_chave;
    std::unique_ptr<ScopedEnv> m_api;
    std::unique_ptr<CloudTestServer> m_server;
    // Shared with the source and its API, so a test can change the stored pairing through this
    // pointer after they are built.
    std::shared_ptr<FakeVinculacaoService> m_vinculacoes;
    std::unique_ptr<PedidoHubZelmo> m_hub;
    // Statuses in the order they were reported. Tests clear it to look at just the part that
    // follows.
    QList<StatusConexaoEnum::Value> m_status;
    // Context object of the connections made in monitorar(): destroying it cuts them, and with
    // them the pointers to a test's local lists.
    std::unique_ptr<QObject> m_escuta;
    std::unique_ptr<FakeClock> m_clock; // outlives the source, whose timers run on it

    // Station 1 and pairing 7 must agree with what init() registers on the server.
    VinculacaoEntity vinculacao() const {
        VinculacaoEntity v;
        v.idPontoImpressao = u"1"_qs;
        v.dadosAplicativo.cpfCnpj = u"11.222.333/0001-81"_qs;
        v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
        v.dadosAplicativo.aplicativo = AplicativoEnum::zelmo;
        return v;
    }
    // Builds a fresh source over the current pairing service. Tests that change the stored pairing
    // or the settings call it again, so that the source starts from the new state. The status
    // connection ends with the source it belongs to, but m_status keeps its earlier entries.
    void criarHub() {
        m_hub.reset();
        auto api = std::make_shared<ZelmoCloudApi>(m_vinculacoes);
        m_hub = std::make_unique<PedidoHubZelmo>(m_vinculacoes, api);
        connect(m_hub.get(), &PedidoHub::statusConexaoChanged, this,
                [this](StatusConexaoEnum::Value s) { m_status << s; });
    }
    // What the source signals goes to the test's own lists until the test ends.
    QCoro::Task<> monitorar(QList<QList<PedidoEntity>> *alterados, QStringList *removidos,
                            int *reconexoes) {
        // Replacing the object drops the connections of an earlier call. Without that, the second
        // call in startFails() would leave two sets of handlers writing to the same lists.
        m_escuta = std::make_unique<QObject>();
        connect(m_hub.get(), &PedidoHub::pedidosAlterados, m_escuta.get(),
                [alterados](const QList<PedidoEntity> &p) { *alterados << p; });
        connect(m_hub.get(), &PedidoHub::pedidoRemovido, m_escuta.get(),
                [removidos](const QString &id) { *removidos << id; });
        connect(m_hub.get(), &PedidoHub::reconectado, m_escuta.get(),
                [reconexoes] { ++*reconexoes; });
        // This is a plain function, not a coroutine, so the handlers above are connected before
        // the monitoring starts and miss none of its signals.
        return m_hub->monitorarPedidos(vinculacao());
    }

private slots:
    void init() {
        m_dir = std::make_unique<ScopedWorkingDir>();
        // The server comes before the environment variables because its address is known once it
        // listens.
        m_server = std::make_unique<CloudTestServer>(chave, cnpj);
        QVERIFY(m_server->isListening());
        m_chave = std::make_unique<ScopedEnv>("TAVRIK_CLOUD_KEY", chave);
        m_api = std::make_unique<ScopedEnv>("TAVRIK_CLOUD_API_URL", m_server->apiRoot().toUtf8());
        // Comes after both variables are set and before criarHub(), so the source is built with
        // settings that lead to the test server.
        AppSettings::reload();
        ZelmoCloudApi::esquecerRaizApiLocal();
        m_server->setIdVinculacao(u"1"_qs, u"7"_qs);
        m_vinculacoes = std::make_shared<FakeVinculacaoService>();
        m_vinculacoes->armazenada = vinculacao();
        m_status.clear();
        criarHub();
    }
    void cleanup() {
        // Goes first: the test's lists are already gone by now, and waiting for dispose() runs the
        // event loop, which could still deliver a signal to them.
        m_escuta.reset();
        // The pointer is null after destroyedWhileConnected() and destroyedWhileAReadWaits().
        // Otherwise the source is closed while the server is still there to answer.
        if (m_hub)
            await(m_hub->dispose());
        m_hub.reset();
        m_server.reset();
        // Released after the source because its timers run on this clock.
        m_clock.reset();
        m_api.reset();
        m_chave.reset();
        // Reloaded once the variables are back, so the test server's address does not linger in
        // the settings.
        AppSettings::reload();
        m_dir.reset();
    }

    // The station's orders, sorted by their first item, from the path and query of the pairing.
    void readsTheOrders() {
        CloudOrderSimulator simulador(m_server.get(), u"1"_qs, 7);
        simulador.carregarDemonstracao();
        const QList<PedidoEntity> pedidos = await(m_hub->getAll(vinculacao()));
        QCOMPARE(pedidos.size(), m_server->pedidos(u"1"_qs).size());
        // Compares neighbours, which is enough to prove the whole order; equal times are allowed.
        for (qsizetype i = 1; i < pedidos.size(); ++i)
            QVERIFY(pedidos[i - 1].itens.first().dataHoraPedido <=
                    pedidos[i].itens.first().dataHoraPedido);
        const QList<RecordedRequest> gets = m_server->requestsTo(u"/api/v1/Tavrik/1"_qs);
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets[0].query.queryItemValue(u"idVinculacao"_qs), u"7"_qs);
        QCOMPARE(gets[0].header("CPFCNPJ"), cnpj.toUtf8());
    }

    // A station id holding "/", "?" or "#" stays one segment of the path.
    void stationIdIsOnePathSegment() {
        // Left unescaped, "/" would add a segment, "?" would begin the query and "#" would cut off
        // the rest as a fragment.
        const QString estacao = u"a/b?c#d"_qs;
        m_server->setIdVinculacao(estacao, u"7"_qs);
        CloudOrderSimulator simulador(m_server.get(), estacao, 7);
        simulador.carregarDemonstracao();
        VinculacaoEntity v = vinculacao();
        v.idPontoImpressao = estacao;
        QList<PedidoEntity> pedidos;
        // falha() takes a task without a result, so the lambda wraps getAll() and stores the
        // orders outside. The lambda object lives until the whole expression ends, which keeps its
        // captures valid while the coroutine runs.
        QCOMPARE(falha([&]() -> QCoro::Task<> { pedidos = co_await m_hub->getAll(v); }()),
                 QString());
        QCOMPARE(pedidos.size(), m_server->pedidos(estacao).size());
        // Two empty lists would also pass the size comparison.
        QVERIFY(!pedidos.isEmpty());
    }

    // A blank CPF/CNPJ goes to the hub as REST sends it: an empty header, not none.
    void blankCompanyIsSentEmptyToTheHub() {
        // Changes the pairing the service holds; the source is then rebuilt so that it starts from
        // the blank value.
        m_vinculacoes->armazenada->dadosAplicativo.cpfCnpj = u"  "_qs;
        criarHub();
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        falha(monitorar(&alterados, &removidos, &reconexoes)); // the stand-in refuses the company
        const QList<RecordedRequest> negociacoes = m_server->requestsTo(u"/tavrik/negotiate"_qs);
        QVERIFY(!negociacoes.isEmpty());
        // Presence is checked apart from the value, because an empty header and a missing one are
        // the two cases to tell apart.
        QVERIFY(negociacoes.last().hasHeader("CPFCNPJ"));
        QCOMPARE(negociacoes.last().header("CPFCNPJ"), QByteArray());
        QCOMPARE(negociacoes.last().header("userId"), QByteArray("group__1"));
    }

    // The hub gets the key, the company and the station's group; new and removed orders reach the
    // board; a message that does not fit is logged with its event and changes nothing.
    void hubMessages() {
        CloudOrderSimulator simulador(m_server.get(), u"1"_qs, 7);
        simulador.carregarDemonstracao();
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        await(monitorar(&alterados, &removidos, &reconexoes));
        QCOMPARE(m_status, (QList<StatusConexaoEnum::Value>{StatusConexaoEnum::conectando,
                                                            StatusConexaoEnum::conectado}));
        const QList<RecordedRequest> negociacoes = m_server->requestsTo(u"/tavrik/negotiate"_qs);
        QVERIFY(!negociacoes.isEmpty());
        QCOMPARE(negociacoes[0].header("Chave"), chave);
        QCOMPARE(negociacoes[0].header("CPFCNPJ"), cnpj.toUtf8());
        QCOMPARE(negociacoes[0].header("userId"), m_server->grupo(u"1"_qs).toUtf8());

        QVERIFY(!simulador.novoPedido().isEmpty());
        // The message comes over the connection, so the test has to let the event loop run until
        // the signal arrives.
        QTRY_COMPARE(alterados.size(), 1);
        QCOMPARE(alterados[0].size(), 1);

        // The id is taken from the server's own list, so the removal concerns an order that really
        // exists there.
        const QString removido =
            m_server->pedidos(u"1"_qs).first().toObject().value(u"externalId"_qs).toString();
        QVERIFY(m_server->removerPedido(removido));
        QTRY_COMPARE(removidos, QStringList{removido});

        // Two messages that do not fit: an order whose externalId is a number and which lacks the
        // other keys, then a removal without arguments.
        QCOMPARE(m_server->sendToGroup(m_server->grupo(u"1"_qs), u"NovoPedido"_qs,
                                       QJsonArray{QJsonObject{{u"externalId"_qs, 5}}}),
                 1);
        QCOMPARE(m_server->sendToGroup(m_server->grupo(u"1"_qs), u"RemoverPedido"_qs, {}), 1);
        // Waits for the message sent last. The line for the one sent before it must be there by
        // then, so the next check does not wait.
        QTRY_VERIFY(logs().contains(u"Evento: RemoverPedido."_qs));
        QVERIFY(logs().contains(u"Evento: NovoPedido."_qs));
        // Both counts still stand at the one entry left by the valid messages.
        QCOMPARE(alterados.size(), 1);
        QCOMPARE(removidos.size(), 1);
    }

    // A lost connection reconnects: "Conectando", then "Conectado" and the board reloads.
    void reconnects() {
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        await(monitorar(&alterados, &removidos, &reconexoes));
        // Drops the statuses of the first connection, so that the comparison below sees the
        // reconnection alone.
        m_status.clear();
        m_server->dropConnections();
        // The statuses are compared without waiting after this, so "Conectado" must have been
        // reported by the time the reconnection is signalled.
        QTRY_COMPARE(reconexoes, 1);
        QCOMPARE(m_status, (QList<StatusConexaoEnum::Value>{StatusConexaoEnum::conectando,
                                                            StatusConexaoEnum::conectado}));
    }

    // A connection that cannot come back tries after 0, 2, 10 and 30 seconds of the clock, then
    // closes: "Desconectado". One that comes back on the way is "Conectado" and the board reloads.
    void reconnectionSequence_data() {
        QTest::addColumn<int>("volta"); // the attempt that succeeds; 0: none
        QTest::newRow("never") << 0;
        QTest::newRow("third attempt") << 3;
        QTest::newRow("fourth attempt") << 4;
    }
    void reconnectionSequence() {
        QFETCH(int, volta);
        // Made before monitoring starts, so the waits between attempts are counted on this clock
        // and the test does not last 42 real seconds.
        m_clock = std::make_unique<FakeClock>();
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        await(monitorar(&alterados, &removidos, &reconexoes));
        // Each attempt to connect begins with a negotiate request, so their number tells how many
        // attempts were made.
        const auto negociacoes = [this] {
            return m_server->requestsTo(u"/tavrik/negotiate"_qs).size();
        };
        // Leaves out the request of the first, successful connection.
        const qsizetype antes = negociacoes();
        // Set before the connections drop; otherwise the immediate first attempt would succeed and
        // there would be no sequence to follow.
        m_server->setFailure(CloudTestServer::Endpoint::Negotiate, 503);
        m_status.clear();
        m_server->dropConnections();
        QTRY_COMPARE(negociacoes(), antes + 1); // at once
        const QList<int> esperas{2000, 10000, 30000};
        // Attempt 1 has already happened without a wait, so attempt 2 uses index 0 (2000 ms) and
        // attempt 4 uses index 2 (30000 ms).
        for (int tentativa = 2; tentativa <= 4; ++tentativa) {
            // Waits until the timer is set with the expected delay. Advancing the clock earlier
            // would pass the moment before there is a timer to fire.
            QTRY_COMPARE(m_clock->msUntilNextTimer(), qint64(esperas[tentativa - 2]));
            // The failure ends just before the clock moves, so this very attempt is the first to
            // succeed. With volta at 3, attempt 2 still fails after 2 s and attempt 3 connects
            // after another 10 s.
            if (tentativa == volta)
                m_server->clearFailure(CloudTestServer::Endpoint::Negotiate);
            m_clock->advance(std::chrono::milliseconds(esperas[tentativa - 2]));
            QTRY_COMPARE(negociacoes(), antes + tentativa);
            if (tentativa == volta)
                break;
        }
        if (volta) {
            QTRY_COMPARE(reconexoes, 1);
            QCOMPARE(m_status, (QList<StatusConexaoEnum::Value>{StatusConexaoEnum::conectando,
                                                                StatusConexaoEnum::conectado}));
        } else {
            // "Conectando" once for the whole sequence, then "Desconectado": the failed attempts
            // in between add no status.
            QTRY_COMPARE(m_status.size(), 2);
            QCOMPARE(m_status.last(), StatusConexaoEnum::desconectado);
            QCOMPARE(reconexoes, 0);
            // One immediate attempt and three delayed ones, with no fifth.
            QCOMPARE(negociacoes(), antes + 4);
        }
        // m_hub stays set, so cleanup() calls dispose() a second time; dispose() has to bear that.
        await(m_hub->dispose());
    }

    // A source destroyed while connected, without dispose: the hub connection closes and nothing
    // is reported to an owner that is going too.
    void destroyedWhileConnected() {
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        await(monitorar(&alterados, &removidos, &reconexoes));
        m_status.clear();
        m_hub.reset();
        // The server sees the close a little later, through the event loop, which also gives a
        // late status the chance to show up before the next check.
        QTRY_COMPARE(m_server->openConnections(), 0);
        QVERIFY(m_status.isEmpty());
    }

    // The pairing is watched with monitorarVinculo() and the orders with monitorar(); both run
    // when the server announces the unpairing, and it must be signalled once.
    void unpairing() {
        int desvinculos = 0;
        connect(m_hub.get(), &PedidoHub::desvinculado, this, [&desvinculos] { ++desvinculos; });
        await(m_hub->monitorarVinculo(vinculacao()));
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        await(monitorar(&alterados, &removidos, &reconexoes));
        QCOMPARE(m_server->sendDesvincular(u"1"_qs), 1);
        QTRY_COMPARE(desvinculos, 1);
    }

    // Both writes as the service reads them: keys in order; its error body becomes the message.
    void writes() {
        const QDateTime quando(QDate(2024, 3, 5), QTime(14, 7, 9, 120));
        CloudOrderSimulator simulador(m_server.get(), u"1"_qs, 7);
        simulador.carregarDemonstracao();
        const PedidoEntity pedido = await(m_hub->getAll(vinculacao())).first();
        await(m_hub->alterarStatusProducao(pedido.codigoPedido, quando, pedido.externalId, u"1"_qs,
                                           StatusPedidoEnum::finalizado));
        const QList<RecordedRequest> producao =
            m_server->requestsTo(u"/api/v1/Tavrik/alterarStatusProducao"_qs);
        QCOMPARE(producao.size(), 1);
        // The order is read from the raw body because QJsonObject sorts its keys and would hide a
        // wrong one. The values are then read through the object.
        QCOMPARE(CloudTestServer::jsonKeys(producao[0].body),
                 (QStringList{u"status"_qs, u"dataHoraFinalizacao"_qs, u"idPedido"_qs,
                              u"idPontoImpressao"_qs}));
        const QJsonObject corpo = QJsonDocument::fromJson(producao[0].body).object();
        QCOMPARE(corpo.value(u"dataHoraFinalizacao"_qs).toString(), u"2024-03-05T14:07:09.120"_qs);
        // The call passes both codigoPedido and externalId; the body's idPedido must carry the
        // first.
        QCOMPARE(corpo.value(u"idPedido"_qs).toString(), pedido.codigoPedido);

        await(m_hub->alterarStatusItens(std::nullopt, {pedido.itens.first()},
                                        StatusPedidoEnum::emAndamento));
        const QList<RecordedRequest> itens =
            m_server->requestsTo(u"/api/v1/Tavrik/AlterarStatusItens"_qs);
        QCOMPARE(itens.size(), 1);
        QCOMPARE(CloudTestServer::jsonKeys(itens[0].body),
                 (QStringList{u"itens"_qs, u"status"_qs}));

        // The server answers with a message and two details. The expected text puts the message on
        // the first line and the details, joined by a comma, on the second.
        m_server->setFailure(CloudTestServer::Endpoint::StatusItens, 422, u"Não permitido"_qs,
                             {u"Item fechado"_qs, u"Tente de novo"_qs});
        QCOMPARE(falha(m_hub->alterarStatusItens(std::nullopt, {pedido.itens.first()},
                                                 StatusPedidoEnum::finalizado)),
                 u"Exception: Não permitido\nItem fechado, Tente de novo"_qs);
    }

    // A hub that cannot be started: "Desconectado" and the error reaches the board.
    void startFails() {
        m_server->setFailure(CloudTestServer::Endpoint::Negotiate, 500);
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        QVERIFY(!falha(monitorar(&alterados, &removidos, &reconexoes)).isEmpty());
        // Compared at once, without waiting: both statuses must be out by the time the task has
        // failed.
        QCOMPARE(m_status, (QList<StatusConexaoEnum::Value>{StatusConexaoEnum::conectando,
                                                            StatusConexaoEnum::desconectado}));
        // The board's reload starts it again once the server answers.
        m_server->clearFailure(CloudTestServer::Endpoint::Negotiate);
        // The same source is used again, so a failed start must leave it able to connect.
        await(monitorar(&alterados, &removidos, &reconexoes));
        QCOMPARE(m_status.last(), StatusConexaoEnum::conectado);
    }

    // Without a stored pairing nothing waits: every operation fails at once.
    void withoutPairing() {
        // Emptied before the new source is built, so that it never finds a pairing to work with.
        m_vinculacoes->armazenada.reset();
        criarHub();
        QCOMPARE(falha([this]() -> QCoro::Task<> { co_await m_hub->getAll(vinculacao()); }()),
                 u"Exception: Vinculação não encontrada"_qs);
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        QCOMPARE(falha(monitorar(&alterados, &removidos, &reconexoes)),
                 u"Exception: Vinculação não encontrada"_qs);
        QCOMPARE(m_status.last(), StatusConexaoEnum::desconectado);
        // No hub connection may be created when there is no pairing to connect for.
        QVERIFY(!m_hub->connection());
    }

    // A source destroyed while a read waits for its pairing ends that read.
    void destroyedWhileAReadWaits() {
        // The new source has to begin with the pairing read held back, otherwise getAll() would
        // not be left waiting.
        m_vinculacoes->segurarLeitura = true;
        criarHub();
        // A QCoro task starts running at the call, so the read is already under way when the
        // source is destroyed on the next line.
        QCoro::Task<QList<PedidoEntity>> leitura = m_hub->getAll(vinculacao());
        m_hub.reset();
        m_vinculacoes->segurarLeitura = false;
        // The task is awaited after its source is gone: it must end with an error instead of
        // hanging or touching the destroyed object.
        QCOMPARE(falha([&leitura]() -> QCoro::Task<> { co_await std::move(leitura); }()),
                 u"Exception: Vinculação não encontrada"_qs);
    }

    // A local server of the product: the REST calls and the hub go to it, not to the cloud.
    void localServer() {
        VinculacaoEntity local = vinculacao();
        local.servidorLocal = true;
        local.dadosAplicativo.host = u"127.0.0.1"_qs;
        local.dadosAplicativo.porta = QString::number(m_server->port());
        m_vinculacoes->armazenada = local;
        // Covers the value set in init() with another port, so a call that still went to the cloud
        // address would miss the test server. It is undone when the test returns, before cleanup()
        // restores the outer value.
        const ScopedEnv nuvem("TAVRIK_CLOUD_API_URL", QByteArray("http://127.0.0.1:1/api"));
        AppSettings::reload();
        criarHub();
        QList<QList<PedidoEntity>> alterados;
        QStringList removidos;
        int reconexoes = 0;
        await(m_hub->getAll(local));
        await(monitorar(&alterados, &removidos, &reconexoes));
        QCOMPARE(m_status.last(), StatusConexaoEnum::conectado);
        // Counted on the test server for the station's group, which shows that the hub connection
        // came here too.
        QCOMPARE(m_server->openConnections(m_server->grupo(u"1"_qs)), 1);
    }

    // Tries the host and port given in the pairing: the first port is the server's own and
    // answers, the second is replaced to make the connection fail with the text meant for the
    // user.
    void connectionTest() {
        VinculacaoEntity alvo = vinculacao();
        alvo.dadosAplicativo.host = u"127.0.0.1"_qs;
        alvo.dadosAplicativo.porta = QString::number(m_server->port());
        m_server->setFile(u"/"_qs, "ok", "text/plain");
        QCOMPARE(await(m_hub->testarConexao(alvo)), true);
        alvo.dadosAplicativo.porta = u"1"_qs;
        QCOMPARE(falha([&]() -> QCoro::Task<> { co_await m_hub->testarConexao(alvo); }()),
                 u"Exception: Falha ao realizar conexão com o servidor, verifique a configuração "
                 "e tente novamente."_qs);
    }
};

// The network and the timers need an event loop but no window system.
QTEST_GUILESS_MAIN(TstPedidoHubZelmo)
#include "tst_pedido_hub_zelmo.moc"
