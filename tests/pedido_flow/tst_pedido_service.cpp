/*
 * Tests a service that holds an order source made asynchronously: it hands the source out once
 * ready, passes on a failure, and releases the source once, even when it arrives after the service
 * has closed. Each test supplies the factory; some settle at once, others wait for a gate signal
 * so that the test picks the moment. The fake source counts its disposals.
 */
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

// Takes the pointer by value, so the coroutine itself keeps the source alive.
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
        // Listening starts when the factory is called; a signal emitted before that would be
        // missed.
        co_await qCoro(porteiro.data(), &Porteiro::aberto);
        co_return hub;
    }
    static QCoro::Task<std::shared_ptr<PedidoHub>> falhar() {
        throw AppException(u"Aplicativo não suportado."_qs);
        // Never reached, but its presence makes this a coroutine, so the exception is stored in
        // the task and thrown at the await, not at the call.
        co_return std::shared_ptr<PedidoHub>();
    }

private slots:

    void sourceIsHandedOutOnceMade() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service([&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
        QVERIFY(!service.pronto());

        std::shared_ptr<PedidoHub> recebida;
        auto pedir = [&]() -> QCoro::Task<> { recebida = co_await service.fonte(); };
        QCoro::Task<> pedido = pedir();
        // Lets pending events run, to show that the request really waits for the gate.
        QCoreApplication::processEvents();
        QVERIFY(!recebida);

        porteiro.abrir();
        await(std::move(pedido));
        QVERIFY(service.pronto());
        QCOMPARE(recebida, hub);
        QCOMPARE(await(service.fonte()), hub);
    }

    void sourceThatCannotBeMadeFailsEveryRequest() {
        PedidoService service([] { return falhar(); });
        // The second round shows that a request made after a failure fails in the same way and
        // does not hang.
        for (int i = 0; i < 2; ++i) {
            try {
                await(service.fonte());
                QFAIL("the request should fail");
            } catch (const AppException &e) {
                QCOMPARE(e.message(), u"Aplicativo não suportado."_qs);
            }
        }
        await(service.dispose());
    }

    void disposeEndsAWaitForTheSource() {
        Porteiro porteiro;
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service([&porteiro, hub] { return criarAoAbrir(&porteiro, hub); });
        std::optional<QString> falha;
        auto buscar = [&]() -> QCoro::Task<> {
            try {
                co_await service.fonte();
            } catch (const AppException &e) {
                falha = e.message();
            }
        };
        QCoro::Task<> busca = buscar();
        // The gate is still shut, so the waiting request has to end with an exception.
        await(service.dispose());
        await(std::move(busca));
        QCOMPARE(falha, std::optional(u"A fonte de pedidos foi encerrada."_qs));
        // The source now arrives at a closed service and still has to be disposed.
        porteiro.abrir();
        QTRY_COMPARE(hub->disposes, 1);
    }

    void disposeReleasesTheSourceOnce() {
        auto hub = std::make_shared<FakePedidoHub>();
        PedidoService service(pronto(hub));
        await(service.dispose());
        // A repeated dispose must complete without releasing the source again.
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
            // This service is destroyed without a dispose call while its source is still pending,
            // and the late source must be released all the same.
            PedidoService service([&porteiro, outro] { return criarAoAbrir(&porteiro, outro); });
        }
        porteiro.abrir();
        QTRY_COMPARE(outro->disposes, 1);
    }
};

QTEST_MAIN(TstPedidoService)
#include "tst_pedido_service.moc"
