#include "app/modules/pedido/hubs/pedido_hub_zelmo.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "app/shared/signalr/hub_connection.h"
#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "fake_clock.h"
#include "real_board.h"
#include "utils/core/app_settings.h"

#include <QTest>

using namespace Faults;
using std::chrono::milliseconds;

namespace {
const QByteArray chave = QByteArray(64, 'a');
const QString cnpj = QStringLiteral("11222333000181");
const QString conectado = QStringLiteral("Conectado");
const QString conectando = QStringLiteral("Conectando...");
const QString desconectado = QStringLiteral("Desconectado");

enum class Falha { queda, fechamento, fechamentoComReconexao };
} // namespace
Q_DECLARE_METATYPE(Falha)

// The board over the cloud source while the hub of our stand-in cloud service fails: the title bar
// follows the source's rules, writes are refused until the hub is back, and once it is the board
// holds the service's orders, also those changed while the hub was down. Time runs on a FakeClock,
// so the reconnection delays (0, 2, 10 and 30 s) pass without waiting.
class TstFaultsCloud : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedWorkingDir> m_dir;
    std::unique_ptr<FakeClock> m_clock; // outlives everything whose timers run on it
    std::unique_ptr<ScopedEnv> m_chave;
    std::unique_ptr<ScopedEnv> m_api;
    std::unique_ptr<CloudTestServer> m_server;
    std::unique_ptr<CloudOrderSimulator> m_simulador;
    std::unique_ptr<RealBoard> m_board;
    PedidoHubZelmo *m_fonte = nullptr; // the board's

    // The helpers below check as they go; a case stops at their first failed check.

    VinculacaoEntity vinculacao() const {
        VinculacaoEntity v = Board::vinculacao(AplicativoEnum::zelmo);
        v.idPontoImpressao = u"1"_qs;
        v.dadosAplicativo.cpfCnpj = u"11.222.333/0001-81"_qs;
        v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
        return v;
    }
    QString grupo() const { return m_server->grupo(u"1"_qs); }
    // The station's orders as the service holds them, as the board would show them.
    QStringList nuvem() const {
        return ordenado(resumo(PedidoHubZelmo::pedidosDosArgumentos(m_server->pedidos(u"1"_qs))));
    }
    QStringList quadro() const { return ordenado(m_board->resumo()); }
    qsizetype negociacoes() const { return m_server->requestsTo(u"/tavrik/negotiate"_qs).size(); }
    qsizetype escritas() const {
        return m_server->requestsTo(u"/api/v1/Tavrik/alterarStatusProducao"_qs).size();
    }
    PedidoStore *primeiroAberto() const {
        for (PedidoStore *pedido : m_board->controller->pedidos()->as<PedidoStore>()) {
            if (pedido->status() != StatusPedidoEnum::finalizado)
                return pedido;
        }
        return nullptr;
    }
    // The board, loaded from the service; the hub may or may not come up.
    void montar() {
        m_board = std::make_unique<RealBoard>(
            vinculacao(), [this](std::shared_ptr<IVinculacaoService> vinculacoes) {
                auto api = std::make_shared<ZelmoCloudApi>(vinculacoes);
                auto fonte = std::make_shared<PedidoHubZelmo>(vinculacoes, api);
                m_fonte = fonte.get();
                return fonte;
            });
        m_board->recarregar();
        QCOMPARE(m_board->controller->error(), QString());
    }
    // Changes the device will not hear of while the hub is down: an item moves on, an order is
    // taken away, a new one comes in. Each is sent to the station's connections, of which there
    // are none that listen.
    void mudarNaNuvem() {
        QVERIFY(!m_simulador->avancarItem().isEmpty());
        const QString removido = m_server->pedidos(u"1"_qs).first()[u"externalId"_qs].toString();
        QVERIFY(m_server->removerPedido(removido));
        QVERIFY(!m_simulador->novoPedido().isEmpty());
        QVERIFY(quadro() != nuvem());
    }
    // A card's "next step" while the hub is not connected is refused on the device.
    void escritaRecusada() {
        const Desfecho recusada =
            await(m_board->alterarPedido(primeiroAberto(), primeiroAberto()->proximoStatus()));
        QVERIFY(!recusada.ok());
        QCOMPARE(recusada.mensagem(), u"Você precisa estar conectado para realizar esta ação."_qs);
        QCOMPARE(escritas(), 0);
    }
    // Closed for good: no reconnection loop runs, so however long the board waits nothing more is
    // tried and the title bar keeps "Desconectado".
    void nadaMaisTentado(qsizetype negociadas) {
        QCOMPARE(m_fonte->connection()->state(), HubConnection::State::Disconnected);
        m_clock->advance(milliseconds(60000));
        QCoreApplication::processEvents();
        QCOMPARE(m_fonte->connection()->state(), HubConnection::State::Disconnected);
        QCOMPARE(negociacoes(), negociadas);
        QCOMPARE(m_board->statusTexto(), desconectado);
    }
    // Back: the board equals the service, a write goes through, and new messages arrive.
    void depoisDaVolta() {
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), conectado, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(quadro(), nuvem(), 30000);
        QTRY_VERIFY(!m_board->controller->loading());
        QCOMPARE(m_board->controller->error(), QString());

        PedidoStore *pedido = primeiroAberto();
        const Desfecho gravada = await(m_board->alterarPedido(pedido, pedido->proximoStatus()));
        QVERIFY2(gravada.ok(), qPrintable(gravada.mensagem()));
        QCOMPARE(escritas(), 1);
        QVERIFY(!m_simulador->novoPedido().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(quadro(), nuvem(), 30000);
    }

private slots:
    void init() {
        m_dir = std::make_unique<ScopedWorkingDir>();
        m_clock = std::make_unique<FakeClock>();
        m_server = std::make_unique<CloudTestServer>(chave, cnpj);
        QVERIFY(m_server->isListening());
        m_chave = std::make_unique<ScopedEnv>("TAVRIK_CLOUD_KEY", chave);
        m_api = std::make_unique<ScopedEnv>("TAVRIK_CLOUD_API_URL", m_server->apiRoot().toUtf8());
        AppSettings::reload();
        ZelmoCloudApi::esquecerRaizApiLocal();
        m_server->setIdVinculacao(u"1"_qs, u"7"_qs);
        m_simulador = std::make_unique<CloudOrderSimulator>(m_server.get(), u"1"_qs, 7);
        m_simulador->carregarDemonstracao();
    }
    void cleanup() {
        m_board.reset();
        m_fonte = nullptr;
        m_simulador.reset();
        m_server.reset();
        m_api.reset();
        m_chave.reset();
        AppSettings::reload();
        m_clock.reset();
        m_dir.reset();
    }

    // The hub goes while the board listens: it drops, or closes with a Close record, and then
    // negotiate is refused `recusas` times. While the source tries again the title bar says
    // "Conectando..."; back within its four attempts it says "Conectado" and the board reloads by
    // itself; otherwise, and after a Close that does not allow reconnecting, it says
    // "Desconectado" and stays so, trying nothing more, until the cook refreshes the board.
    void hubLost_data() {
        QTest::addColumn<Falha>("falha");
        QTest::addColumn<int>("recusas");
        QTest::addColumn<QStringList>("vistos"); // the title bar until the board is back
        QTest::addColumn<bool>("recarregar");    // the cook's refresh brings it back

        const QStringList volta{conectando, conectado};
        QTest::newRow("dropped") << Falha::queda << 0 << volta << false;
        QTest::newRow("dropped, refused once") << Falha::queda << 1 << volta << false;
        QTest::newRow("dropped, back on the last attempt") << Falha::queda << 3 << volta << false;
        QTest::newRow("dropped, every attempt refused")
            << Falha::queda << 4 << QStringList{conectando, desconectado, conectando, conectado}
            << true;
        QTest::newRow("close allowing reconnection")
            << Falha::fechamentoComReconexao << 0 << volta << false;
        QTest::newRow("close allowing reconnection, refused twice")
            << Falha::fechamentoComReconexao << 2 << volta << false;
        QTest::newRow("close without allowReconnect")
            << Falha::fechamento << 0 << QStringList{desconectado, conectando, conectado} << true;
    }
    void hubLost() {
        QFETCH(Falha, falha);
        QFETCH(int, recusas);
        QFETCH(QStringList, vistos);
        QFETCH(bool, recarregar);
        montar();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), conectado, 30000);
        QCOMPARE(quadro(), nuvem());
        m_board->status.clear();
        const qsizetype antes = negociacoes();

        if (recusas)
            m_server->setFailure(CloudTestServer::Endpoint::Negotiate, 503);
        if (falha == Falha::queda)
            m_server->dropConnections();
        else
            m_server->sendClose(grupo(), u"Servidor em manutenção."_qs,
                                falha == Falha::fechamentoComReconexao);
        mudarNaNuvem();
        if (QTest::currentTestFailed())
            return;

        // Each attempt comes after its delay on the clock; the one after the refusals gets in.
        const int tentativas = falha == Falha::fechamento ? 0 : std::min(recusas + 1, 4);
        for (int tentativa = 1; tentativa <= tentativas; ++tentativa) {
            QVERIFY2(aguardar(
                         *m_clock, [&] { return negociacoes() >= antes + tentativa; },
                         milliseconds(32000), milliseconds(250)),
                     qPrintable(u"tentativa %1"_qs.arg(tentativa)));
            QCOMPARE(negociacoes(), antes + tentativa);
            if (tentativa == 1 && recusas)
                escritaRecusada();
            if (QTest::currentTestFailed())
                return;
            if (tentativa == recusas)
                m_server->clearFailure(CloudTestServer::Endpoint::Negotiate);
        }

        if (recarregar) {
            QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), desconectado, 30000);
            if (!recusas)
                escritaRecusada();
            nadaMaisTentado(antes + tentativas);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(quadro() != nuvem());
            m_board->recarregar();
        }
        depoisDaVolta();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_board->status.join(u" | "_qs), vistos.join(u" | "_qs));
    }

    // The hub cannot be started when the board loads: negotiate answers with an error. The board
    // shows the service's orders with "Desconectado" and refuses changes; the source tries nothing
    // by itself, and the cook's refresh connects it.
    void firstStartRefused_data() {
        QTest::addColumn<QString>("erro"); // null: an HTTP failure instead
        QTest::newRow("negotiate answers an error") << u"Hub indisponível."_qs;
        QTest::newRow("negotiate fails with 503") << QString();
    }
    void firstStartRefused() {
        QFETCH(QString, erro);
        if (erro.isNull())
            m_server->setFailure(CloudTestServer::Endpoint::Negotiate, 503);
        else
            m_server->setNegotiateError(erro);
        montar();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), desconectado, 30000);
        QCOMPARE(quadro(), nuvem());
        escritaRecusada();
        if (QTest::currentTestFailed())
            return;
        const qsizetype antes = negociacoes();
        QCOMPARE(antes, 1);

        mudarNaNuvem();
        if (QTest::currentTestFailed())
            return;
        nadaMaisTentado(antes);
        if (QTest::currentTestFailed())
            return;

        m_server->clearFailure(CloudTestServer::Endpoint::Negotiate);
        m_server->setNegotiateError(QString());
        m_board->recarregar();
        depoisDaVolta();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_board->status.join(u" | "_qs),
                 (QStringList{desconectado, conectando, conectado}).join(u" | "_qs));
    }

    // The same refused first start with the board's own retries on: it counts down and, once
    // negotiate answers again, connects without the cook's refresh and holds the service's
    // orders, changes made meanwhile included.
    void firstStartRefusedBoardRetries() {
        m_server->setFailure(CloudTestServer::Endpoint::Negotiate, 503);
        montar();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), desconectado, 30000);
        OpcoesQuadro::instance()->setReconexaoAutomatica(true);
        QCOMPARE(m_board->controller->reconexao()->texto(), u"Reconectando em 5 s"_qs);
        mudarNaNuvem();
        if (QTest::currentTestFailed())
            return;

        m_server->clearFailure(CloudTestServer::Endpoint::Negotiate);
        QVERIFY(aguardar(
            *m_clock, [this] { return m_board->statusTexto() == conectado; }, milliseconds(6000),
            milliseconds(500)));
        QCOMPARE(negociacoes(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(quadro(), nuvem(), 30000);
        QCOMPARE(m_board->controller->reconexao()->texto(), QString());
    }

    // A hub that offers no WebSockets can never deliver to this device: the board says so as its
    // error instead of retrying in silence.
    void hubWithoutWebSockets() {
        m_server->setSemWebSockets(true);
        m_board = std::make_unique<RealBoard>(
            vinculacao(), [this](std::shared_ptr<IVinculacaoService> vinculacoes) {
                auto api = std::make_shared<ZelmoCloudApi>(vinculacoes);
                auto fonte = std::make_shared<PedidoHubZelmo>(vinculacoes, api);
                m_fonte = fonte.get();
                return fonte;
            });
        m_board->recarregar();
        QCOMPARE(m_board->controller->error(),
                 u"Exception: O servidor do ponto de venda não oferece conexão WebSocket: o quadro "
                 "não consegue receber os pedidos em tempo real. Verifique a configuração do "
                 "servidor."_qs);
        QCOMPARE(m_board->statusTexto(), desconectado);
    }

    // The board joins the hub before it reads: an order placed while negotiate is slow is in the
    // read that follows.
    void orderPlacedWhileJoining() {
        m_server->setDelay(CloudTestServer::Endpoint::Negotiate, milliseconds(3000));
        m_board = std::make_unique<RealBoard>(
            vinculacao(), [this](std::shared_ptr<IVinculacaoService> vinculacoes) {
                auto api = std::make_shared<ZelmoCloudApi>(vinculacoes);
                auto fonte = std::make_shared<PedidoHubZelmo>(vinculacoes, api);
                m_fonte = fonte.get();
                return fonte;
            });
        QCoro::Task<> carga = m_board->controller->load();
        QVERIFY(m_server->waitForRequests(1));
        QVERIFY(!m_simulador->novoPedido().isEmpty());
        m_clock->advance(milliseconds(3000));
        await(std::move(carga));
        QCOMPARE(m_board->controller->error(), QString());
        QCOMPARE(m_board->statusTexto(), conectado);
        QCOMPARE(quadro(), nuvem());
    }

    // Messages that arrive while a reload waits for its answer are applied after it: the older
    // answer neither drops the new order nor brings back the removed one.
    void messagesDuringAReload() {
        montar();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), conectado, 30000);
        m_server->setDelay(CloudTestServer::Endpoint::Pedidos, milliseconds(3000));
        const qsizetype leituras = m_server->requestsTo(u"/api/v1/Tavrik/1"_qs).size();
        QCoro::Task<> recarga = m_board->controller->load();
        QTRY_COMPARE(m_server->requestsTo(u"/api/v1/Tavrik/1"_qs).size(), leituras + 1);

        const QString removido = m_server->pedidos(u"1"_qs).first()[u"externalId"_qs].toString();
        QVERIFY(m_server->removerPedido(removido));
        const QString novo = m_simulador->novoPedido();
        QVERIFY(!novo.isEmpty());
        const QStringList esperado = nuvem();
        QTest::qWait(300); // both messages reach the device while the read waits
        m_clock->advance(milliseconds(3000));
        await(std::move(recarga));
        QCOMPARE(m_board->controller->error(), QString());
        QCOMPARE(quadro(), esperado);
    }
};

QTEST_GUILESS_MAIN(TstFaultsCloud)
#include "tst_faults_cloud.moc"
