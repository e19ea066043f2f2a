/*
 * Checks speed-of-service figures at three levels: the pure calculations on tables of waits, the
 * one-line median of the last hour, and the screen with its hourly chart. The last two read
 * through a real RecordacaoPedidos over an in-memory repository, so a test seeds rows there or
 * registers an order and then looks at the text or chart. Time comes from a fake clock that starts
 * at 10:40 on a fixed day, and expected values follow from that moment. Updates triggered by a
 * record or a tick arrive through the event loop, hence the retrying comparisons.
 */
#include "app/modules/pedido/desempenho/desempenho_controller.h"
#include "app/modules/pedido/desempenho/desempenho_pedidos.h"
#include "app/modules/pedido/desempenho/mediana_ultima_hora.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "fake_clock.h"
#include "recordacao_fakes.h"
#include "test_utils.h"

#include <QRegularExpression>
#include <QTest>
#include <cmath>

using namespace std::chrono_literals;
using DesempenhoPedidos::Estatistica;

namespace {
// `diasDepois` shifts the fixed day; -1 gives yesterday as seen from the test clock.
QDateTime hora(int h, int m, int diasDepois = 0) {
    return QDateTime(QDate(2024, 3, 5).addDays(diasDepois), QTime(h, m));
}

// Finished at `fim` after `minutos` of waiting.
TempoPedido espera(double minutos, const QDateTime &fim) {
    // The arrival is worked back from the finish: 12 minutes ending at 10:20 arrive at 10:08.
    // Negative minutes put the arrival after the finish, so -2 ending at 10:30 arrives at 10:32.
    return {fim.addMSecs(-qint64(minutos * 60000)), fim};
}

// Gives table rows the exact type of their std::optional<double> column; QTest does not convert a
// plain double.
std::optional<double> minutos(double valor) {
    return valor;
}

// Two missing values match, a missing one and a number do not. The tolerance is there because
// interpolated results such as 9.1 have no exact binary form.
bool perto(const std::optional<double> &a, const std::optional<double> &b) {
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-6);
}

QString texto(const Estatistica &e) {
    const auto valor = [](const std::optional<double> &v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    return QStringLiteral("%1 pedidos, mediana %2, p90 %3")
        .arg(e.pedidos)
        .arg(valor(e.mediana), valor(e.p90));
}

// A macro rather than a function, so that a failure is reported at the calling line and QVERIFY2
// returns from the test itself. Its arguments are evaluated several times, so pass plain values
// without side effects.
#define COMPARAR_ESTATISTICA(real, esperada)                                                       \
    QVERIFY2((real).pedidos == (esperada).pedidos && perto((real).mediana, (esperada).mediana) &&  \
                 perto((real).p90, (esperada).p90),                                                \
             qPrintable(texto(real) + u" != "_qs + texto(esperada)))

// The batch is fixed to A, so rows in one test need different ids to count as different orders.
// The finish time goes in before the arrival, the reverse of TempoPedido.
PedidoRecordadoEntity recordado(const QString &id, const TempoPedido &tempo) {
    return {BaseEntity::novo(),  id, u"A"_qs, tempo.dataHoraFinalizado, PedidoEntity{},
            tempo.dataHoraPedido};
}
} // namespace

// Lets these types be used as QTest columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Estatistica)
Q_DECLARE_METATYPE(QList<TempoPedido>)

// Speed of service: the figures, and the two things that show them, on a fake clock.
class TstDesempenho : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    // The same repository object that recordacao works on, so rows placed in it here are what the
    // code under test reads.
    std::shared_ptr<FakePedidoRecordadoRepository> repositorio;
    std::shared_ptr<RecordacaoPedidos> recordacao;

private slots:
    void init() {
        clock = std::make_unique<FakeClock>(hora(10, 40));
        repositorio = std::make_shared<FakePedidoRecordadoRepository>();
        recordacao = std::make_shared<RecordacaoPedidos>(repositorio);
        OpcoesQuadro::instance()->setDesempenho(true);
    }
    void cleanup() {
        // Let go while the fake clock still exists; init() builds them in the opposite order.
        recordacao.reset();
        clock.reset();
        // The options are a singleton that outlives a test, and some tests below change them.
        OpcoesQuadro::instance()->recarregar();
    }

    // Linear interpolation between the nearest ranks, at (n − 1) × fraction of the sorted list.
    void percentil_data() {
        QTest::addColumn<QList<double>>("valores");
        QTest::addColumn<double>("fracao");
        QTest::addColumn<std::optional<double>>("esperado");
        // An empty list has no percentile at all, which is different from zero.
        QTest::newRow("empty") << QList<double>{} << 0.5 << std::optional<double>();
        QTest::newRow("one, median") << QList<double>{7} << 0.5 << minutos(7);
        QTest::newRow("one, p90") << QList<double>{7} << 0.9 << minutos(7);
        // Sorted this is 4, 10, 12, 30; position 3 × 0.5 = 1.5 lies halfway between 10 and 12. The
        // input is unsorted on purpose of the case: without sorting, the result would be 8.
        QTest::newRow("even count: mean of the middle two")
            << QList<double>{30, 4, 12, 10} << 0.5 << minutos(11);
        QTest::newRow("odd count: the middle one") << QList<double>{9, 1, 5} << 0.5 << minutos(5);
        // Position 9 × 0.9 = 8.1, a tenth of the way from 9 to 10.
        QTest::newRow("p90 of 1..10")
            << QList<double>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1} << 0.9 << minutos(9.1);
        // Position 3 × 0.9 = 2.7, so 12 + 0.7 × 20 = 26.
        QTest::newRow("p90 of four") << QList<double>{4, 10, 12, 32} << 0.9 << minutos(26);
        QTest::newRow("p90 of two") << QList<double>{10, 20} << 0.9 << minutos(19);
        QTest::newRow("bottom") << QList<double>{3, 1, 2} << 0.0 << minutos(1);
        QTest::newRow("top") << QList<double>{3, 1, 2} << 1.0 << minutos(3);
    }
    void percentil() {
        QFETCH(QList<double>, valores);
        QFETCH(double, fracao);
        QFETCH(std::optional<double>, esperado);
        const std::optional<double> calculado = DesempenhoPedidos::percentil(valores, fracao);
        QVERIFY2(perto(calculado, esperado),
                 qPrintable(calculado ? QString::number(*calculado) : u"nada"_qs));
    }

    // Which orders count where: the last hour slides with the clock, "today" starts at local
    // midnight, an order belongs to the hour it was finished in.
    void resumir_data() {
        QTest::addColumn<QList<TempoPedido>>("tempos");
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<Estatistica>("ultimaHora");
        QTest::addColumn<Estatistica>("hoje");
        QTest::addColumn<int>("hora");
        QTest::addColumn<Estatistica>("naHora");
        const Estatistica nada;
        QTest::newRow("empty") << QList<TempoPedido>{} << hora(10, 40) << nada << nada << 10
                               << nada;
        QTest::newRow("one order")
            << QList<TempoPedido>{espera(12, hora(10, 20))} << hora(10, 40)
            << Estatistica{1, 12, 12} << Estatistica{1, 12, 12} << 10 << Estatistica{1, 12, 12};
        // The p90 sits at position 2.7 of 4, 10, 12, 30: 12 + 0.7 × 18 = 24.6.
        QTest::newRow("even count")
            << QList<TempoPedido>{espera(4, hora(10, 1)), espera(30, hora(10, 2)),
                                  espera(12, hora(10, 3)), espera(10, hora(10, 4))}
            << hora(10, 40) << Estatistica{4, 11, 24.6} << Estatistica{4, 11, 24.6} << 10
            << Estatistica{4, 11, 24.6};
        // The last hour holds 6 and 8, giving 7 and 7.8. Today adds the 20 from 8:30: the median
        // is 8 and the p90, at position 1.8, is 8 + 0.8 × 12 = 17.6.
        QTest::newRow("hours apart")
            << QList<TempoPedido>{espera(20, hora(8, 30)), espera(6, hora(10, 5)),
                                  espera(8, hora(10, 35))}
            << hora(10, 40) << Estatistica{2, 7, 7.8} << Estatistica{3, 8, 17.6} << 8
            << Estatistica{1, 20, 20};
        // The window is open at its old end: at 10:40 a finish at 9:40 no longer counts. Today and
        // hour 9 still hold both orders.
        QTest::newRow("an hour ago is out, a minute less is in")
            << QList<TempoPedido>{espera(5, hora(9, 40)), espera(9, hora(9, 41))} << hora(10, 40)
            << Estatistica{1, 9, 9} << Estatistica{2, 7, 8.6} << 9 << Estatistica{2, 7, 8.6};
        // At 0:20 the order finished at 23:50 is half an hour old, so it is in the last hour but
        // not in today.
        QTest::newRow("day boundary")
            << QList<TempoPedido>{espera(5, hora(23, 50, -1)), espera(15, hora(0, 10))}
            << hora(0, 20) << Estatistica{2, 10, 14} << Estatistica{1, 15, 15} << 0
            << Estatistica{1, 15, 15};
        QTest::newRow("yesterday's same hour is not today's")
            << QList<TempoPedido>{espera(5, hora(10, 10, -1)), espera(15, hora(10, 10))}
            << hora(10, 40) << Estatistica{1, 15, 15} << Estatistica{1, 15, 15} << 10
            << Estatistica{1, 15, 15};
        // A missing arrival and an invalid one are treated alike: the row is dropped from the
        // order count too, not just from the median.
        QTest::newRow("old rows without arrival are left out")
            << QList<TempoPedido>{{std::nullopt, hora(10, 10)},
                                  {QDateTime(), hora(10, 11)},
                                  espera(15, hora(10, 12))}
            << hora(10, 40) << Estatistica{1, 15, 15} << Estatistica{1, 15, 15} << 10
            << Estatistica{1, 15, 15};
        // At 10:40 a finish at 10:45 is skipped. The other order arrives at 10:32 and finishes at
        // 10:30; it counts as one order with a wait of 0, not -2.
        QTest::newRow("finished after now is left out, before arrival waited nothing")
            << QList<TempoPedido>{espera(3, hora(10, 45)), espera(-2, hora(10, 30))} << hora(10, 40)
            << Estatistica{1, 0, 0} << Estatistica{1, 0, 0} << 10 << Estatistica{1, 0, 0};
    }
    void resumir() {
        QFETCH(QList<TempoPedido>, tempos);
        QFETCH(QDateTime, agora);
        QFETCH(Estatistica, ultimaHora);
        QFETCH(Estatistica, hoje);
        // Hides the helper of the same name inside this function and serves as the index into
        // porHora.
        QFETCH(int, hora);
        QFETCH(Estatistica, naHora);
        const DesempenhoPedidos::Resumo resumo = DesempenhoPedidos::resumir(tempos, agora);
        COMPARAR_ESTATISTICA(resumo.ultimaHora, ultimaHora);
        COMPARAR_ESTATISTICA(resumo.hoje, hoje);
        QCOMPARE(resumo.porHora.size(), 24);
        COMPARAR_ESTATISTICA(resumo.porHora[hora], naHora);
        // Every order of today must fall into exactly one hour, so the 24 counts add up to the
        // day's count.
        int somaDasHoras = 0;
        for (const Estatistica &e : resumo.porHora)
            somaDasHoras += e.pedidos;
        QCOMPARE(somaDasHoras, hoje.pedidos);
    }

    void textoMinutos_data() {
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("none") << std::optional<double>() << u"—"_qs;
        QTest::newRow("under a minute") << minutos(0.4) << u"< 1 min"_qs;
        QTest::newRow("rounded down") << minutos(12.4) << u"12 min"_qs;
        // Halves round up.
        QTest::newRow("rounded up") << minutos(12.5) << u"13 min"_qs;
        // Rounding comes before the split into hours; otherwise 59.6 would read 60 min.
        QTest::newRow("up to the hour") << minutos(59.6) << u"1 h 00 min"_qs;
        QTest::newRow("hours") << minutos(125) << u"2 h 05 min"_qs;
    }
    void textoMinutos() {
        QFETCH(std::optional<double>, valor);
        QFETCH(QString, texto);
        QCOMPARE(DesempenhoPedidos::textoMinutos(valor), texto);
    }

    // The title bar's figure follows the records and the sliding hour; switched off, it reads
    // nothing and shows nothing.
    void medianaFollowsRecordsAndTheHour() {
        // Seeded before the median is created, so its first reading finds them. The second row has
        // no arrival and leaves the median at 20.
        repositorio->registros = {recordado(u"1"_qs, espera(20, hora(10, 0))),
                                  recordado(u"velho"_qs, {std::nullopt, hora(10, 30)})};
        MedianaUltimaHora mediana(recordacao);
        QTRY_COMPARE(mediana.texto(), u"Mediana 1 h: 20 min"_qs);

        // Registered at 10:40, this order waits from its earliest item, 10:30, so 10 minutes; the
        // median of 10 and 20 is 15. Counting from the 10:36 item would give 12.
        PedidoEntity pedido{.externalId = u"2"_qs, .codigoPedido = u"A"_qs};
        pedido.itens.append(ItemPedidoEntity{.dataHoraPedido = hora(10, 30)});
        pedido.itens.append(ItemPedidoEntity{.dataHoraPedido = hora(10, 36)});
        await(recordacao->registrar(pedido));
        QTRY_COMPARE(mediana.texto(), u"Mediana 1 h: 15 min"_qs);

        // At 11:01 the order finished at 10:00 has left the window and the 10-minute one remains.
        clock->advance(21min);
        QTRY_COMPARE(mediana.texto(), u"Mediana 1 h: 10 min"_qs);
        // At 11:41 the order finished at 10:40 is out as well.
        clock->advance(40min);
        QTRY_COMPARE(mediana.texto(), u"Mediana 1 h: —"_qs);

        // Moved back, it is no longer finished: forgotten also without the list.
        OpcoesQuadro::instance()->setHorasRecordacao(0);
        await(recordacao->esquecer(u"1"_qs, u"A"_qs));
        QCOMPARE(repositorio->esquecidos, QStringList{u"1:A"_qs});
    }
    void medianaOff() {
        OpcoesQuadro::instance()->setDesempenho(false);
        // The recall list stays on, so the empty text comes from the performance switch alone; the
        // row below would otherwise give 20 min.
        OpcoesQuadro::instance()->setHorasRecordacao(12);
        repositorio->registros = {recordado(u"1"_qs, espera(20, hora(10, 0)))};
        MedianaUltimaHora mediana(recordacao);
        QCOMPARE(clock->activeTimers(), 0);
        // An explicit refresh must not bring the figure back either.
        await(mediana.atualizar());
        QCOMPARE(mediana.texto(), QString());
    }

    // The screen: the hours from the first with an order to the current one, empty hours with
    // no figures; the day's totals; a file that cannot be read says so.
    void screenChartsToday() {
        // Yesterday's order and the one without arrival are there to be ignored. Today's waits are
        // 6, 10 and 30: the median is 10 and the p90, at position 1.8, is 10 + 0.8 × 20 = 26.
        repositorio->registros = {recordado(u"ontem"_qs, espera(50, hora(22, 0, -1))),
                                  recordado(u"1"_qs, espera(10, hora(8, 10))),
                                  recordado(u"2"_qs, espera(30, hora(8, 50))),
                                  recordado(u"3"_qs, espera(6, hora(10, 30))),
                                  recordado(u"velho"_qs, {std::nullopt, hora(9, 30)})};
        DesempenhoController tela(recordacao);
        await(tela.load());
        QCOMPARE(tela.error(), QString());
        QCOMPARE(tela.loading(), false);
        QCOMPARE(tela.pedidosHoje(), 3);
        QCOMPARE(tela.medianaHoje(), u"10 min"_qs);
        QCOMPARE(tela.p90Hoje(), u"26 min"_qs);
        QCOMPARE(tela.horas(), (QStringList{u"8h"_qs, u"9h"_qs, u"10h"_qs}));
        // The 9:30 row has no arrival, so hour 9 stays on the axis with a count of 0.
        QCOMPARE(tela.pedidosPorHora(), (QVariantList{2, 0, 1}));
        QCOMPARE(tela.medianaPorHora().size(), 3);
        QCOMPARE(tela.medianaPorHora()[0].toDouble(), 20.0);
        // Null rather than 0, which would read as orders that waited nothing.
        QVERIFY(tela.medianaPorHora()[1].isNull());
        QCOMPARE(tela.medianaPorHora()[2].toDouble(), 6.0);
        QCOMPARE(tela.p90PorHora().size(), 3);
        QVERIFY(tela.p90PorHora()[1].isNull());
        // Hour 8 holds 10 and 30, so 10 + 0.9 × 20 = 28.
        QCOMPARE(tela.p90PorHora()[0].toDouble(), 28.0);
        // Whole steps of 1, 2 or 5 times ten, a little above the top value: 2 orders and 28 min.
        QCOMPARE(tela.escalaPedidos(), 5);
        // Marks include zero: 0 to 5 in steps of 1 makes 6, and 0 to 40 in steps of 10 makes 5.
        QCOMPARE(tela.marcasPedidos(), 6);
        QCOMPARE(tela.escalaMinutos(), 40);
        QCOMPARE(tela.marcasMinutos(), 5);

        // A new record is drawn at once; the next hour comes with the clock.
        await(recordacao->registrar(
            PedidoEntity{.externalId = u"4"_qs,
                         .itens = {ItemPedidoEntity{.dataHoraPedido = hora(10, 38)}},
                         .codigoPedido = u"A"_qs}));
        QTRY_COMPARE(tela.pedidosHoje(), 4);
        // The clock reaches 11:00, and hour 11 joins the axis though no order has finished in it.
        clock->advance(20min);
        QTRY_COMPARE(tela.horas().size(), 4);

        repositorio->falhar = true;
        // Must be announced before the load that logs it; QTest also fails the test if the warning
        // does not come.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Desempenho: Exception: Disco ilegível."_qs));
        await(tela.load());
        QCOMPARE(tela.error(), u"Exception: Disco ilegível."_qs);
    }
    void screenWithoutOrders() {
        DesempenhoController tela(recordacao);
        await(tela.load());
        QCOMPARE(tela.pedidosHoje(), 0);
        QCOMPARE(tela.medianaHoje(), u"—"_qs);
        // The axis starts at the first hour with an order, so without orders there are no hours,
        // even at 10:40.
        QCOMPARE(tela.horas(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstDesempenho)
#include "tst_desempenho.moc"
