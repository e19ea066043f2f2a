#include "pedido_fixtures.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/classes/opcoes_quadro.h"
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
    void init() {
        m_clock = std::make_unique<FakeClock>(hoje(14, 7));
        OpcoesQuadro::instance()->setMinutosAtencao(10);
        OpcoesQuadro::instance()->setMinutosAtraso(20);
    }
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

    // An order opened now, then the clock moved: the level follows the same tick as the text.
    void nivelEspera_data() {
        QTest::addColumn<int>("atencao");
        QTest::addColumn<int>("atraso");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<PedidoStore::NivelEspera>("nivel");
        const auto linha = [](const char *nome, int atencao, int atraso, int minutos, int segundos,
                              PedidoStore::NivelEspera nivel) {
            QTest::newRow(nome) << atencao << atraso << minutos * 60 + segundos << nivel;
        };
        linha("9:59", 10, 20, 9, 59, PedidoStore::Normal);
        linha("10:00", 10, 20, 10, 0, PedidoStore::Atencao);
        linha("19:59", 10, 20, 19, 59, PedidoStore::Atencao);
        linha("20:00", 10, 20, 20, 0, PedidoStore::Atrasado);
        linha("sem atenção, 19:59", 0, 20, 19, 59, PedidoStore::Normal);
        linha("sem atenção, 20:00", 0, 20, 20, 0, PedidoStore::Atrasado);
        linha("sem atraso, 90:00", 10, 0, 90, 0, PedidoStore::Atencao);
        linha("ambos desligados, 90:00", 0, 0, 90, 0, PedidoStore::Normal);
        // Each limit counts on its own and the later level wins: late first, never a warning.
        linha("atraso antes, 4:59", 15, 5, 4, 59, PedidoStore::Normal);
        linha("atraso antes, 5:00", 15, 5, 5, 0, PedidoStore::Atrasado);
        linha("atraso antes, 15:00", 15, 5, 15, 0, PedidoStore::Atrasado);
        linha("limites iguais, 10:00", 10, 10, 10, 0, PedidoStore::Atrasado);
    }
    void nivelEspera() {
        QFETCH(int, atencao);
        QFETCH(int, atraso);
        QFETCH(int, segundos);
        QFETCH(PedidoStore::NivelEspera, nivel);
        OpcoesQuadro::instance()->setMinutosAtencao(atencao);
        OpcoesQuadro::instance()->setMinutosAtraso(atraso);
        const auto store = aberto(0);
        QCOMPARE(store->nivelEspera(), PedidoStore::Normal);
        m_clock->advance(std::chrono::seconds(segundos));
        QCOMPARE(store->nivelEspera(), nivel);
    }

    // A change notifies once per level crossed; a finished order is no longer waiting, and a step
    // back shows the level of its whole wait at once.
    void nivelEsperaMudaUmaVezPorNivel() {
        const auto store = aberto(0);
        QSignalSpy nivel(store.get(), &PedidoStore::nivelEsperaChanged);
        m_clock->advance(25min);
        QCOMPARE(nivel.size(), 2);
        QCOMPARE(store->nivelEspera(), PedidoStore::Atrasado);

        store->setStatus(StatusPedidoEnum::finalizado);
        QCOMPARE(store->nivelEspera(), PedidoStore::Normal);
        store->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(store->nivelEspera(), PedidoStore::Atrasado);

        const std::unique_ptr<PedidoStore> finalizadoHaMuito(
            PedidoStoreFactory::fromEntity(finalizado(false)));
        QCOMPARE(finalizadoHaMuito->nivelEspera(), PedidoStore::Normal);
        const auto futuro = aberto(-30);
        QCOMPARE(futuro->nivelEspera(), PedidoStore::Normal);
    }

    // The options take effect on every open order at once, without waiting for a tick.
    void mudarOpcoesReavaliaSemTick() {
        const auto store = aberto(15);
        const auto outro = aberto(3);
        QCOMPARE(store->nivelEspera(), PedidoStore::Atencao);
        OpcoesQuadro *opcoes = OpcoesQuadro::instance();
        opcoes->setMinutosAtraso(15);
        QCOMPARE(store->nivelEspera(), PedidoStore::Atrasado);
        opcoes->setMinutosAtencao(2);
        QCOMPARE(outro->nivelEspera(), PedidoStore::Atencao);
        opcoes->setMinutosAtraso(0);
        QCOMPARE(store->nivelEspera(), PedidoStore::Atencao);
        opcoes->setMinutosAtencao(0);
        QCOMPARE(store->nivelEspera(), PedidoStore::Normal);
        QCOMPARE(outro->nivelEspera(), PedidoStore::Normal);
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
