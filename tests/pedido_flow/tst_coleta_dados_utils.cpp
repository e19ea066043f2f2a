/*
 * Checks telemetry reports by their exact JSON, from the store or pairing they are built from to
 * the body that reaches a local HTTP server. Each case gets its own server, key, clock and pairing
 * service, set up through environment variables and the two process-wide hooks of
 * ColetaDadosUtils. Posts run in the background, so a counter tracks those still in flight and
 * cleanup waits for it before taking anything down. One group of cases checks what is sent, the
 * other that nothing is.
 */
#include "app/modules/pedido/stores/pedido_coleta_dados.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "coleta_dados/coleta_dados.h"
#include "fake_clock.h"
#include "flow_fakes.h"
#include "http_test_server.h"
#include "test_utils.h"
#include "utils/core/app_settings.h"
#include "utils/core/error_handler.h"

#include <QRandomGenerator>
#include <QTest>
#include <memory>

namespace {
QDateTime hora(int h, int m, int s = 0, int ms = 0) {
    return QDateTime(QDate(2024, 3, 5), QTime(h, m, s, ms));
}

VinculacaoEntity vinculacao(AplicativoEnum aplicativo, const QString &idPontoImpressao) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    // The "unpaired" case expects this moment as 2024-03-01T08:30:00.000.
    v.base.dataHoraCriado = QDateTime(QDate(2024, 3, 1), QTime(8, 30));
    v.nomeDispositivo = QStringLiteral("Cozinha 1");
    v.idPontoImpressao = idPontoImpressao;
    v.dadosAplicativo.idCliente = 42;
    v.dadosAplicativo.aplicativo = aplicativo;
    return v;
}

// A finished batch of two items, ordered at 10:00 and done 12.5 and 20.9 minutes later.
PedidoEntity pedidoFinalizado() {
    // The two numbers differ, so a report that mixed them up would fail: the expected externalId
    // is 7, never 12.
    PedidoEntity pedido{.identificador = u"12"_qs,
                        .externalId = u"7"_qs,
                        .tipoPedido = TipoPedidoEnum::mesa,
                        .codigoPedido = u"A"_qs};
    for (int i = 0; i < 2; ++i)
        pedido.itens.append(ItemPedidoEntity{.descricao = u"X-Tudo"_qs,
                                             .dataHoraPedido = hora(10, 0),
                                             .quantidade = 1,
                                             .externalId = u"7A"_qs + QString::number(i),
                                             .status = StatusPedidoEnum::finalizado,
                                             .codigoPedido = u"A"_qs});
    // 750 seconds here and 1200.9 for the next item. The expected duration is 1200: the later item
    // decides and the fraction is dropped.
    pedido.itens[0].dataHoraFinalizadoPreparo = hora(10, 12, 30);
    pedido.itens[1].dataHoraFinalizadoPreparo = hora(10, 20, 0, 900);
    return pedido;
}

// The report from the event on: what follows the device facts.
QByteArray evento(const QByteArray &body) {
    // Without the key the result is empty, which matches none of the expected texts.
    const qsizetype inicio = body.indexOf("\"evento\":");
    return inicio < 0 ? QByteArray() : body.mid(inicio);
}
} // namespace

// The reports as the telemetry service receives them: posted for real to a local server.
class TstColetaDadosUtils : public QObject {
    Q_OBJECT

    std::unique_ptr<HttpTestServer> m_server;
    std::shared_ptr<FakeVinculacaoService> m_vinculacoes;
    // Filled by init and emptied by cleanup, so each variable is overridden for one case only.
    std::optional<ScopedEnv> m_url, m_key, m_testRun;
    std::unique_ptr<FakeClock> m_clock;
    // Posts started and not yet finished.
    int m_enviando = 0;

    // ColetaDados::event itself, counted, so a case ends only after its post has.
    static QCoro::Task<> enviar(ColetaDados::DadosEvento dados, int *enviando) {
        // Counted before the first suspension, so the count is already up when the send hook
        // returns. The counter is reached by pointer and must outlive the coroutine, which the
        // wait in cleanup provides.
        ++*enviando;
        co_await ColetaDados::event(std::move(dados));
        --*enviando;
    }

private slots:
    void init() {
        m_clock = std::make_unique<FakeClock>(hora(10, 30));
        m_server = std::make_unique<HttpTestServer>();
        QVERIFY(m_server->isListening());
        // 32 bytes are filled as 8 values of 4 bytes, and toHex() makes 64 characters of them.
        QByteArray chave(32, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(chave.data()), 8);
        // The address exists only once the server is up, so the server is created first.
        m_url.emplace("TAVRIK_TELEMETRY_URL", m_server->baseUrl().toUtf8());
        m_key.emplace("TAVRIK_TELEMETRY_KEY", chave.toHex());
        // Reports go out only without this marker; the "test run" case sets it again for itself.
        m_testRun.emplace(ColetaDados::kTestRunVariable, std::nullopt);
        // Must follow the three variables, so the settings are read with this case's values.
        AppSettings::reload();
        m_vinculacoes = std::make_shared<FakeVinculacaoService>();
        ColetaDadosUtils::setLeitorVinculacao(leitorColetaDados(m_vinculacoes));
        ColetaDadosUtils::setEnvio([this](ColetaDados::DadosEvento dados) {
            fireAndForget(enviar(std::move(dados), &m_enviando));
        });
    }
    void cleanup() {
        // Waits first, because a post in flight still needs the server, the settings and the
        // counter. The settings are reloaded only after the variables are given up, so this case's
        // address and key do not linger in them.
        QTRY_COMPARE(m_enviando, 0);
        ColetaDadosUtils::setEnvio({});
        ColetaDadosUtils::setLeitorVinculacao({});
        m_testRun.reset();
        m_key.reset();
        m_url.reset();
        AppSettings::reload();
        m_server.reset();
        m_clock.reset();
    }

    void reports_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("armazenada");
        // Compared byte for byte from "evento" on, so the order of the keys and the closing braces
        // count too.
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("order finished")
            << u"finalizouPedido"_qs << true
            << QByteArray(R"("evento":"Finalizou pedido","idCliente":"42","produto":"Tavrik",)"
                          R"("detalhe":{"externalId":"7","codigoPedido":"A","qtdItens":2,)"
                          R"("idItens":["7A0","7A1"],"duracaoPreparoEmSegundos":1200,)"
                          R"("tipoPedido":"Mesa","aplicativo":"Zelmo","idPontoImpressao":"5"}})");
        // With no pairing the client becomes "0" and the pairing's fields null, while the order's
        // own fields stay as in the case above.
        QTest::newRow("order finished without a pairing")
            << u"finalizouPedido"_qs << false
            << QByteArray(R"("evento":"Finalizou pedido","idCliente":"0","produto":"Tavrik",)"
                          R"("detalhe":{"externalId":"7","codigoPedido":"A","qtdItens":2,)"
                          R"("idItens":["7A0","7A1"],"duracaoPreparoEmSegundos":1200,)"
                          R"("tipoPedido":"Mesa","aplicativo":null,"idPontoImpressao":null}})");
        // The stage comes from the status that reports() sets before the call.
        QTest::newRow("order moved back")
            << u"voltouEtapaPedido"_qs << true
            << QByteArray(R"("evento":"Voltou etapa pedido","idCliente":"42",)"
                          R"("produto":"Tavrik","detalhe":{"externalId":"7","codigoPedido":"A",)"
                          R"("etapa":"Em preparo","aplicativo":"Zelmo","idPontoImpressao":"5"}})");
        QTest::newRow("items finished")
            << u"finalizouItens"_qs << true
            << QByteArray(R"("evento":"Finalizou itens","idCliente":"42","produto":"Tavrik",)"
                          R"("detalhe":{"externalIds":["7A0","7A1"],"codigoPedido":"A",)"
                          R"("aplicativo":"Zelmo","idPontoImpressao":"5"}})");
        // The stored pairing's values take the places the detail already has for them.
        QTest::newRow("paired")
            << u"vinculacao"_qs << true
            << QByteArray(R"("evento":"Vinculou aplicativo","idCliente":"42","produto":"Tavrik",)"
                          R"("detalhe":{"idPontoImpressao":"5","idCliente":42,)"
                          R"("aplicativo":"Zelmo","nomeDispositivo":"Cozinha 1"}})");
        // Sent after the removal: the removed pairing says for whom.
        QTest::newRow("unpaired")
            << u"desvinculacao"_qs << false
            << QByteArray(R"("evento":"Desvinculou aplicativo","idCliente":"42",)"
                          R"("produto":"Tavrik","detalhe":{"idPontoImpressao":"9","idCliente":42,)"
                          R"("aplicativo":"Quastel","nomeDispositivo":"Cozinha 1",)"
                          R"("dataHoraVinculacao":"2024-03-01T08:30:00.000"}})");
    }
    void reports() {
        QFETCH(QString, caso);
        QFETCH(bool, armazenada);
        QFETCH(QByteArray, esperado);
        // Otherwise the pairing service stays empty, and a report can draw only on its own
        // arguments.
        if (armazenada)
            m_vinculacoes->armazenada = vinculacao(AplicativoEnum::zelmo, u"5"_qs);
        // The factory returns a plain pointer, and the test owns the store.
        std::unique_ptr<PedidoStore> pedido(PedidoStoreFactory::fromEntity(pedidoFinalizado()));

        if (caso == u"finalizouPedido"_qs) {
            ColetaDadosUtils::finalizouPedido(coletaDadosDe(*pedido));
        } else if (caso == u"voltouEtapaPedido"_qs) {
            // The batch starts out finished; moving it to this status is what makes the expected
            // stage "Em preparo".
            pedido->setStatus(StatusPedidoEnum::emAndamento);
            ColetaDadosUtils::voltouEtapaPedido(coletaDadosDe(*pedido));
        } else if (caso == u"finalizouItens"_qs) {
            ColetaDadosUtils::finalizouItens(coletaDadosDe(pedido->itens()));
        } else if (caso == u"vinculacao"_qs) {
            ColetaDadosUtils::vinculacao(coletaDadosDe(vinculacao(AplicativoEnum::zelmo, u"5"_qs)));
        } else {
            // Nothing is stored in this case, so client 42, point 9 and "Quastel" can come only
            // from the pairing passed here.
            ColetaDadosUtils::desvinculacao(
                coletaDadosDe(vinculacao(AplicativoEnum::quastel, u"9"_qs)));
        }
        // Built from the store at the call: a store gone before the post changes nothing.
        pedido.reset();

        QVERIFY(m_server->waitForRequests(1));
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.path, u"/Main/Inserir"_qs);
        // The device facts depend on the machine, so only their start is checked here.
        QVERIFY2(request.body.startsWith("{\"versaoProduto\":"), request.body.constData());
        QCOMPARE(evento(request.body), esperado);
    }

    void unpairedWithoutCreationTimeSendsNull() {
        VinculacaoEntity removida = vinculacao(AplicativoEnum::zelmo, u"5"_qs);
        // The key must still be present with a null value, not left out.
        removida.base.dataHoraCriado.reset();
        ColetaDadosUtils::desvinculacao(coletaDadosDe(removida));
        QVERIFY(m_server->waitForRequests(1));
        QVERIFY(evento(m_server->requests().first().body)
                    .endsWith(R"("nomeDispositivo":"Cozinha 1","dataHoraVinculacao":null}})"));
    }

    void nothingIsSent_data() {
        QTest::addColumn<bool>("leituraFalha");
        QTest::newRow("pairing read fails") << true;
        QTest::newRow("test run") << false;
    }
    void nothingIsSent() {
        QFETCH(bool, leituraFalha);
        // Declared outside the branch so the marker lasts through both calls and the wait. It ends
        // with this function, before cleanup undoes the override from init that it sits on.
        std::optional<ScopedEnv> marcador;
        if (leituraFalha) {
            m_vinculacoes->falharLeitura = true;
            // The warning is required as well as silenced: Qt fails the case if no message
            // matches.
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    u"^Coleta de dados \\(Finalizou itens\\): Exception: Falha ao ler"_qs));
        } else {
            marcador.emplace(ColetaDados::kTestRunVariable, QByteArray("1"));
        }
        std::unique_ptr<PedidoStore> pedido(PedidoStoreFactory::fromEntity(pedidoFinalizado()));

        ColetaDadosUtils::finalizouItens(coletaDadosDe(pedido->itens()));
        // An empty item list must not lead to a request either.
        ColetaDadosUtils::finalizouItens({});
        // The count may be 0 from the start, so the extra round of events lets a request already
        // on its way reach the server before the list is checked.
        QTRY_COMPARE(m_enviando, 0);
        QCoreApplication::processEvents();
        QVERIFY(m_server->requests().isEmpty());
    }
};

QTEST_MAIN(TstColetaDadosUtils)
#include "tst_coleta_dados_utils.moc"
