#include "pedido_fixtures.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "fake_clock.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <vector>

using namespace Fixtures;
using namespace std::chrono_literals;

class TestPedidoStoreClock : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;

    // An open order whose first item was ordered `minutos` before now.
    std::unique_ptr<PedidoStore> aberto(qint64 minutos, qint64 segundos = 0) {
        ItemPedidoEntity primeiro = item("A", "a");
        primeiro.dataHoraPedido = m_clock->now().addSecs(-minutos * 60 - segundos);
        ItemPedidoEntity segundo = item("B", "b");
        segundo.dataHoraPedido = primeiro.dataHoraPedido.addSecs(60);
        return std::unique_ptr<PedidoStore>(
            PedidoStoreFactory::fromEntity(pedido({segundo, primeiro})));
    }

    // Finished items ordered at 10:00 and 10:02, finished at 10:12 and 10:20 when `comFim`.
    static PedidoEntity finalizado(bool comFim) {
        ItemPedidoEntity a = item("A", "a", StatusPedidoEnum::finalizado);
        ItemPedidoEntity b = item("B", "b", StatusPedidoEnum::finalizado);
        b.dataHoraPedido = hoje(10, 2);
        if (comFim) {
            a.dataHoraFinalizadoPreparo = hoje(10, 12);
            b.dataHoraFinalizadoPreparo = hoje(10, 20);
        }
        return pedido({a, b});
    }

private slots:
    void init() { m_clock = std::make_unique<FakeClock>(hoje(14, 7)); }
    void cleanup() { m_clock.reset(); }

    void elapsedTimeText_data() {
        QTest::addColumn<qint64>("minutos");
        QTest::addColumn<qint64>("segundos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("agora") << qint64(0) << qint64(0) << "00:00";
        QTest::newRow("59 segundos") << qint64(0) << qint64(59) << "00:00";
        QTest::newRow("125 minutos") << qint64(125) << qint64(0) << "02:05";
        QTest::newRow("125 minutos e 59 segundos") << qint64(125) << qint64(59) << "02:05";
        QTest::newRow("6000 minutos") << qint64(6000) << qint64(0) << "100:00";
        QTest::newRow("um minuto no futuro") << qint64(-1) << qint64(0) << "00:00";
        QTest::newRow("dias no futuro") << qint64(-3000) << qint64(0) << "00:00";
    }
    void elapsedTimeText() {
        QFETCH(qint64, minutos);
        QFETCH(qint64, segundos);
        QFETCH(QString, texto);
        const auto store = aberto(minutos, segundos);
        QCOMPARE(store->formattedTime(), texto);
        QVERIFY(store->timerAtivo());
    }

    // The text follows the clock and notifies once a minute, not every second.
    void ticksUpdateTheText() {
        const auto store = aberto(125, 30);
        QSignalSpy texto(store.get(), &PedidoStore::formattedTimeChanged);
        m_clock->advance(29s);
        QCOMPARE(store->formattedTime(), "02:05");
        QCOMPARE(texto.size(), 0);
        m_clock->advance(1s);
        QCOMPARE(store->formattedTime(), "02:06");
        m_clock->advance(54min);
        QCOMPARE(store->formattedTime(), "03:00");
        QCOMPARE(texto.size(), 55);
    }

    void futureOrderStartsWhenItsTimeComes() {
        const auto store = aberto(-1);
        m_clock->advance(1min);
        QCOMPARE(store->formattedTime(), "00:00");
        m_clock->advance(1min);
        QCOMPARE(store->formattedTime(), "00:01");
    }

    void createdFinishedShowsPreparationTime() {
        const std::unique_ptr<PedidoStore> store(PedidoStoreFactory::fromEntity(finalizado(true)));
        QCOMPARE(store->formattedTime(), "00:18");
        QVERIFY(!store->timerAtivo());
        QTRY_COMPARE(m_clock->activeTimers(), 0);
    }

    void createdFinishedWithoutFinishTimesShowsElapsedTimeOnce() {
        m_clock->setNow(hoje(10, 45));
        const std::unique_ptr<PedidoStore> store(PedidoStoreFactory::fromEntity(finalizado(false)));
        QCOMPARE(store->formattedTime(), "00:45");
        QVERIFY(!store->timerAtivo());
        m_clock->advance(10min);
        QCOMPARE(store->formattedTime(), "00:45");
    }

    void finishingStopsAndSteppingBackRestarts() {
        const auto store = aberto(10);
        m_clock->advance(5min);
        QCOMPARE(store->formattedTime(), "00:15");

        // Finished without finish times: the text stays as it was.
        store->setStatus(StatusPedidoEnum::finalizado);
        QVERIFY(!store->timerAtivo());
        QTRY_COMPARE(m_clock->activeTimers(), 0);
        m_clock->advance(20min);
        QCOMPARE(store->formattedTime(), "00:15");

        // Back in preparation: the elapsed time at once, then every tick again.
        store->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(store->formattedTime(), "00:35");
        QVERIFY(store->timerAtivo());
        m_clock->advance(1min);
        QCOMPARE(store->formattedTime(), "00:36");

        // Between open statuses the clock keeps running, once.
        store->setStatus(StatusPedidoEnum::aguardando);
        QCOMPARE(m_clock->activeTimers(), 1);
        m_clock->advance(1min);
        QCOMPARE(store->formattedTime(), "00:37");
    }

    // Finishing the items first gives the preparation time once the order is finished and stepped
    // back: it is only the stop that keeps the old text.
    void steppingBackFromAFinishedStoreShowsElapsedTime() {
        m_clock->setNow(hoje(11, 0));
        const std::unique_ptr<PedidoStore> store(PedidoStoreFactory::fromEntity(finalizado(true)));
        QCOMPARE(store->formattedTime(), "00:18");
        store->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(store->formattedTime(), "01:00");
        QVERIFY(store->timerAtivo());
        m_clock->advance(1min);
        QCOMPARE(store->formattedTime(), "01:01");
    }

    // Sources never deliver one, but an order without items must not break the clock.
    void orderWithoutItemsShowsZero() {
        const std::unique_ptr<PedidoStore> store(PedidoStoreFactory::fromEntity(pedido({})));
        QCOMPARE(store->formattedTime(), "00:00");
        QVERIFY(store->finalizado());
        QVERIFY(!store->timerAtivo());
    }

    void disposeStopsForGood() {
        const auto store = aberto(10);
        store->dispose();
        QVERIFY(!store->timerAtivo());
        QTRY_COMPARE(m_clock->activeTimers(), 0);
        m_clock->advance(5min);
        QCOMPARE(store->formattedTime(), "00:10");
        store->setStatus(StatusPedidoEnum::emAndamento);
        QVERIFY(!store->timerAtivo());
    }

    // Hundreds of open orders share one tick, which stops when the last one is dropped, whether it
    // was disposed or just deleted.
    void openOrdersShareOneTick() {
        std::vector<std::unique_ptr<PedidoStore>> stores;
        for (int i = 0; i < 300; ++i)
            stores.push_back(aberto(i));
        QCOMPARE(m_clock->activeTimers(), 1);
        m_clock->advance(1min);
        QCOMPARE(stores[0]->formattedTime(), "00:01");
        QCOMPARE(stores[299]->formattedTime(), "05:00");
        for (int i = 0; i < 150; ++i)
            stores[i]->dispose();
        QCOMPARE(m_clock->activeTimers(), 1);
        stores.clear();
        QTRY_COMPARE(m_clock->activeTimers(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPedidoStoreClock)
#include "tst_pedido_store_clock.moc"
