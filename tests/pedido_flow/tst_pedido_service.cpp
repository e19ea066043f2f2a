#include "app/modules/pedido/services/pedido_service.h"
#include "fake_clock.h"
#include "flow_fakes.h"
#include "test_utils.h"

#include <QCoroSignal>
#include <QTest>

namespace {
// Hands out the source when the test says so.
class Porteiro : public QObject {
    Q_OBJECT
public:
    void abrir() { emit aberto(); }
signals:
    void aberto();
};

const QString kDesconectado = u"Você precisa estar conectado para realizar esta ação."_qs;
const QDateTime kFim(QDate(2024, 3, 5), QTime(10, 20));

QCoro::Task<std::shared_ptr<PedidoHub>> criar(std::shared_ptr<PedidoHub> hub) {
    co_return hub;
}

PedidoService::CriarHub pronto(std::shared_ptr<PedidoHub> hub) {
    return [hub] { return criar(hub); };
}
} // namespace

class TstPedidoService : public QObject {
    Q_OBJECT

    static QCoro::Task<std::shared_ptr<PedidoHub>> criarAoAbrir(QPointer<Porteiro> porteiro,
                                                                std::shared_ptr<PedidoHub> hub) {
        co_await qCoro(porteiro.data(), &Porteiro::aberto);
        co_return hub;
    }
    static QCoro::Task<std::shared_ptr<PedidoHub>> falhar() {
        throw AppException(u"Aplicativo não suportado."_qs);
        co_return std::shared_ptr<PedidoHub>();
    }

private slots:

    void fetchWaitsForTheSource() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        hub->pedidos = {PedidoEntity{.externalId = u"7"_qs, .codigoPedido = u"A"_qs}};
        PedidoService service([&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
        QVERIFY(!service.pronto());

        std::optional<QList<PedidoEntity>> recebidos;
        auto buscar = [&]() -> QCoro::Task<> {
            VinculacaoEntity vinculacao;
            vinculacao.idPontoImpressao = u"5"_qs;
            recebidos = co_await service.buscarPedidosAPI(vinculacao);
        };
        QCoro::Task<> busca = buscar();
        QCoreApplication::processEvents();
        QVERIFY(!recebidos);
        QCOMPARE(hub->buscas, 0);

        porteiro.abrir();
        await(std::move(busca));
        QVERIFY(service.pronto());
        QCOMPARE(recebidos->size(), 1);
        QCOMPARE(hub->vinculacoesBuscadas.first().idPontoImpressao, u"5"_qs);
    }

    void sourceThatCannotBeMadeFailsEveryFetch() {
        PedidoService service([] { return falhar(); });
        for (int i = 0; i < 2; ++i) {
            try {
                await(service.buscarPedidosAPI(VinculacaoEntity()));
                QFAIL("the fetch should fail");
            } catch (const AppException &e) {
                QCOMPARE(e.message(), u"Aplicativo não suportado."_qs);
            }
        }
        await(service.dispose());
    }

    void writesNeedAConnection_data() {
        QTest::addColumn<StatusConexaoEnum::Value>("conexao");
        QTest::addColumn<StatusPedidoEnum>("status");
        QTest::addColumn<bool>("enviaFim");
        QTest::newRow("connected, finishing")
            << StatusConexaoEnum::conectado << StatusPedidoEnum::finalizado << true;
        QTest::newRow("connected, to preparation")
            << StatusConexaoEnum::conectado << StatusPedidoEnum::emAndamento << false;
        QTest::newRow("connected, back to waiting")
            << StatusConexaoEnum::conectado << StatusPedidoEnum::aguardando << false;
        QTest::newRow("disconnected")
            << StatusConexaoEnum::desconectado << StatusPedidoEnum::finalizado << false;
        QTest::newRow("connecting")
            << StatusConexaoEnum::conectando << StatusPedidoEnum::emAndamento << false;
    }
    void writesNeedAConnection() {
        QFETCH(StatusConexaoEnum::Value, conexao);
        QFETCH(StatusPedidoEnum, status);
        QFETCH(bool, enviaFim);
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service(pronto(hub));
        service.acompanharConexao({}, [conexao] { return conexao; });
        const bool conectado = conexao == StatusConexaoEnum::conectado;

        const auto conferirFalha = [&](QCoro::Task<> escrita) {
            try {
                await(std::move(escrita));
                QVERIFY(conectado);
            } catch (const AppException &e) {
                QVERIFY(!conectado);
                QCOMPARE(e.message(), kDesconectado);
            }
        };
        conferirFalha(service.alterarStatusProducao(u"A"_qs, kFim, u"7"_qs, u"5"_qs, status));
        conferirFalha(
            service.alterarStatusItens(kFim, {ItemPedidoEntity{.externalId = u"i1"_qs}}, status));

        if (!conectado) {
            QVERIFY(hub->escritasPedido.isEmpty());
            QVERIFY(hub->escritasItens.isEmpty());
            return;
        }
        const std::optional<QDateTime> fim = enviaFim ? std::optional(kFim) : std::nullopt;
        QCOMPARE(hub->escritasPedido.size(), 1);
        const FakePedidoHub::EscritaPedido &pedido = hub->escritasPedido.first();
        QCOMPARE(pedido.codigoPedido, u"A"_qs);
        QCOMPARE(pedido.idPedidoExterno, u"7"_qs);
        QCOMPARE(pedido.idPontoImpressao, u"5"_qs);
        QCOMPARE(pedido.status, status);
        QCOMPARE(pedido.dataHoraFinalizacao, fim);
        QCOMPARE(hub->escritasItens.size(), 1);
        QCOMPARE(hub->escritasItens.first().dataHoraFinalizacao, fim);
        QCOMPARE(hub->escritasItens.first().itens.first().externalId, u"i1"_qs);
    }

    void listeningIsHandedToTheSource() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service([&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
        QStringList chamadas;
        service.monitorarPedidos([&](QList<PedidoEntity>) { chamadas << u"alterados"_qs; }, nullptr,
                                 [&](QString id) { chamadas << id; }, VinculacaoEntity());
        service.monitorarVinculo([]() -> QCoro::Task<> { co_return; }, VinculacaoEntity());
        QVERIFY(!hub->onPedidosAlterados && !hub->onDesvinculado);

        porteiro.abrir();
        QTRY_VERIFY(hub->onPedidosAlterados && hub->onDesvinculado);
        hub->onPedidosAlterados({});
        hub->onPedidoRemovido(u"7"_qs);
        QCOMPARE(chamadas, (QStringList{u"alterados"_qs, u"7"_qs}));
    }

    void writesWithoutABoardAreRefused() {
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service(pronto(hub));
        QVERIFY_THROWS_EXCEPTION(
            AppException, await(service.alterarStatusProducao(u"A"_qs, kFim, u"7"_qs, u"5"_qs,
                                                              StatusPedidoEnum::finalizado)));
        QVERIFY(hub->escritasPedido.isEmpty());
    }

    void connectionStatusReachesTheBoard() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service([&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
        QList<StatusConexaoEnum::Value> recebidos;
        service.acompanharConexao([&](StatusConexaoEnum::Value s) { recebidos << s; }, {});
        porteiro.abrir();
        QTRY_VERIFY(service.pronto());
        hub->reportar(StatusConexaoEnum::conectando);
        hub->reportar(StatusConexaoEnum::desconectado);
        QCOMPARE(recebidos,
                 (QList{StatusConexaoEnum::conectando, StatusConexaoEnum::desconectado}));
        // After dispose the board hears nothing more.
        await(service.dispose());
        hub->reportar(StatusConexaoEnum::conectado);
        QCOMPARE(recebidos.size(), 2);
    }

    void disposeEndsAWaitForTheSource() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service([&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
        std::optional<QString> falha;
        auto buscar = [&]() -> QCoro::Task<> {
            try {
                co_await service.buscarPedidosAPI(VinculacaoEntity());
            } catch (const AppException &e) {
                falha = e.message();
            }
        };
        QCoro::Task<> busca = buscar();
        await(service.dispose());
        await(std::move(busca));
        QCOMPARE(falha, std::optional(u"A fonte de pedidos foi encerrada."_qs));
        porteiro.abrir();
        QTRY_COMPARE(hub->disposes, 1);
    }

    void disposeReleasesTheSourceOnce() {
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service(pronto(hub));
        await(service.dispose());
        await(service.dispose());
        QCOMPARE(hub->disposes, 1);
    }

    // A page closed before its source existed must not leave the source's connections open.
    void sourceArrivingAfterDisposeIsReleased() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        {
            auto service = std::make_unique<PedidoService>(
                [&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
            await(service->dispose());
            porteiro.abrir();
        }
        QTRY_COMPARE(hub->disposes, 1);

        auto outro = std::make_shared<FakePedidoHub>();
        {
            PedidoService service([&porteiro, outro] { return criarAoAbrir(&porteiro, outro); });
        }
        porteiro.abrir();
        QTRY_COMPARE(outro->disposes, 1);
    }
};

QTEST_MAIN(TstPedidoService)
#include "tst_pedido_service.moc"
