/*
 * Tests the pickup panel at three depths: fed by hand with text steps, fed by the real board
 * controller over a scripted source, and through the simulated store that supplies such orders.
 * Time comes from a fake clock, so pickup times of minutes pass at once and their exact limits can
 * be checked. The panel is read through its two columns of numbers and through the chamado signal,
 * which marks an order newly ready. The last test does not use a panel instance; it mirrors the
 * store's signals in a map.
 */
#include "app/modules/pedido/hubs/pedido_hub_loja_teste.h"
#include "app/modules/pedido/models/painel_retirada.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "board_fixture.h"

#include <QSignalSpy>

using namespace Board;

namespace {
// A name missing from the table gives a default-constructed kind, so a typing error in a row does
// not fail here.
TipoPedidoEnum tipoDe(const QString &nome) {
    static const QHash<QString, TipoPedidoEnum> tipos{
        {u"mesa"_qs, TipoPedidoEnum::mesa},
        {u"comanda"_qs, TipoPedidoEnum::comanda},
        {u"avulso"_qs, TipoPedidoEnum::atendimentoAvulso},
        {u"entrega"_qs, TipoPedidoEnum::deliveryEntrega},
        {u"retirada"_qs, TipoPedidoEnum::deliveryRetirada},
        {u"deliveryLocal"_qs, TipoPedidoEnum::deliveryConsumirLocal},
        {u"autoRetirada"_qs, TipoPedidoEnum::autoatendimentoRetirada},
        {u"autoLocal"_qs, TipoPedidoEnum::autoatendimentoConsumirLocal}};
    return tipos.value(nome);
}

// "A:7:f" is order A, number 7, finished ("p": being made), a counter order; a fourth part names
// another kind ("A:7:p:mesa").
QList<PainelRetirada::Pedido> pedidos(const QString &texto) {
    QList<PainelRetirada::Pedido> resultado;
    // Skipping empty parts makes an empty text an empty list, which is how a step says that the
    // source holds nothing.
    for (const QString &parte : texto.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList campos = parte.split(u':');
        resultado.append({campos[0], campos[1],
                          campos.size() > 3 ? tipoDe(campos[3]) : TipoPedidoEnum::atendimentoAvulso,
                          campos[2] == u"f"});
    }
    return resultado;
}

// One order of the scripted source, of kind `tipo`.
PedidoEntity doTipo(const QString &id, TipoPedidoEnum tipo,
                    StatusPedidoEnum status = StatusPedidoEnum::aguardando) {
    // The code is always "1", so the id alone tells these orders apart. The kind is replaced after
    // the fixture has built the order.
    PedidoEntity pedido = registro(id, u"1"_qs, status);
    pedido.tipoPedido = tipo;
    return pedido;
}
} // namespace

class TstPainelRetirada : public QObject {
    Q_OBJECT

private slots:
    // Steps: what the source holds now ("A:7:p B:8:f", empty: nothing), or "+N" seconds passing.
    void colunas_data() {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("preparando");
        QTest::addColumn<QStringList>("prontos");
        QTest::addColumn<QStringList>("chamados");

        QTest::newRow("being made")
            << 10 << QStringList{u"A:7:p B:8:p"_qs} << QStringList{u"7"_qs, u"8"_qs}
            << QStringList{} << QStringList{};
        QTest::newRow("finished: ready, with the chime")
            << 10 << QStringList{u"A:7:p B:8:p"_qs, u"A:7:f B:8:p"_qs} << QStringList{u"8"_qs}
            << QStringList{u"7"_qs} << QStringList{u"7"_qs};
        // The columns and the calls run in opposite order: 7 is called before 8, but 8 stands in
        // front because it became ready last.
        QTest::newRow("newest ready first")
            << 10 << QStringList{u"A:7:p B:8:p"_qs, u"A:7:f B:8:p"_qs, u"A:7:f B:8:f"_qs}
            << QStringList{} << QStringList{u"8"_qs, u"7"_qs} << QStringList{u"7"_qs, u"8"_qs};
        // Ten minutes are 600 seconds, so at 599 the order is still shown. Sending it again as
        // finished gives no second call.
        QTest::newRow("ready until the pickup time")
            << 10 << QStringList{u"A:7:f"_qs, u"+599"_qs, u"A:7:f"_qs} << QStringList{}
            << QStringList{u"7"_qs} << QStringList{u"7"_qs};
        // At exactly 600 seconds the order leaves. The source still sends it as finished, but that
        // neither brings it back nor calls it again.
        QTest::newRow("gone after it, though still sent")
            << 10 << QStringList{u"A:7:f"_qs, u"+600"_qs, u"A:7:f"_qs, u"+600"_qs, u"A:7:f"_qs}
            << QStringList{} << QStringList{} << QStringList{u"7"_qs};
        // An order that was already finished outlives its removal from the source, since a
        // customer may still have to collect it. One that was being made goes at once, as a later
        // row shows.
        QTest::newRow("kept when the source drops it finished")
            << 10 << QStringList{u"A:7:f"_qs, u""_qs, u"+599"_qs} << QStringList{}
            << QStringList{u"7"_qs} << QStringList{u"7"_qs};
        QTest::newRow("dropped finished: gone after the pickup time")
            << 10 << QStringList{u"A:7:f"_qs, u""_qs, u"+600"_qs} << QStringList{} << QStringList{}
            << QStringList{u"7"_qs};
        QTest::newRow("dropped while being made: gone at once")
            << 10 << QStringList{u"A:7:p B:8:p"_qs, u"B:8:p"_qs} << QStringList{u"8"_qs}
            << QStringList{} << QStringList{};
        // Going back to being made takes the number out of the ready column without a call, so the
        // single call is the first one.
        QTest::newRow("back from finished: being made again")
            << 10 << QStringList{u"A:7:f"_qs, u"A:7:p"_qs} << QStringList{u"7"_qs} << QStringList{}
            << QStringList{u"7"_qs};
        // Being made again clears the memory of the earlier finish, so the second finish shows the
        // number and calls it a second time.
        QTest::newRow("back after its time, finished again: ready again")
            << 10 << QStringList{u"A:7:f"_qs, u"+600"_qs, u"A:7:p"_qs, u"A:7:f"_qs} << QStringList{}
            << QStringList{u"7"_qs} << QStringList{u"7"_qs, u"7"_qs};
        // With zero minutes the order is still called, then leaves once the clock moves by a
        // second.
        QTest::newRow("pickup_minutes=0: leaves at the next check")
            << 0 << QStringList{u"A:7:f"_qs, u"+1"_qs} << QStringList{} << QStringList{}
            << QStringList{u"7"_qs};
        // Numbers are merged within a column, not across them, so 7 stands in both. Calls are not
        // merged: C and D give one each.
        QTest::newRow("two batches of one number: shown once")
            << 10 << QStringList{u"A:7:p B:7:p C:7:f D:7:f"_qs} << QStringList{u"7"_qs}
            << QStringList{u"7"_qs} << QStringList{u"7"_qs, u"7"_qs};
        QTest::newRow("counter and pickup kinds only")
            << 10
            << QStringList{u"A:1:p:mesa B:2:p:comanda C:3:p:avulso D:4:p:entrega E:5:p:retirada "
                           u"F:6:p:deliveryLocal G:7:p:autoRetirada H:8:p:autoLocal I:9:f:mesa "
                           u"J:10:f:entrega"_qs}
            << QStringList{u"3"_qs, u"5"_qs, u"7"_qs, u"8"_qs} << QStringList{} << QStringList{};
    }
    void colunas() {
        QFETCH(int, minutos);
        QFETCH(QStringList, passos);
        QFETCH(QStringList, preparando);
        QFETCH(QStringList, prontos);
        QFETCH(QStringList, chamados);
        // Declared before the panel, which keeps a pointer to it, so that the clock is destroyed
        // last.
        FakeClock clock{hora(12, 0)};
        // With no announcer the signal is still emitted, so calls can be counted without sound.
        PainelRetirada painel(nullptr, minutos, &clock);
        QSignalSpy chamadas(&painel, &PainelRetirada::chamado);

        for (const QString &passo : passos) {
            // A step such as "+599" moves the clock by 599 seconds; another step replaces what the
            // source holds.
            if (passo.startsWith(u'+'))
                clock.advance(std::chrono::seconds(passo.mid(1).toInt()));
            else
                painel.observar(pedidos(passo));
        }

        QCOMPARE(painel.preparando(), preparando);
        QCOMPARE(painel.prontos(), prontos);
        QStringList chamadosVistos;
        for (const QList<QVariant> &chamada : chamadas)
            chamadosVistos.append(chamada.first().toString());
        QCOMPARE(chamadosVistos, chamados);
    }

    // Over the real board controller and a scripted source: orders already finished when the
    // screen opens are shown without a chime, later ones chime; and nothing ever reaches the
    // source as a write.
    void overTheBoardNeverWrites() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     {doTipo(u"7"_qs, TipoPedidoEnum::atendimentoAvulso),
                      doTipo(u"8"_qs, TipoPedidoEnum::deliveryRetirada),
                      doTipo(u"9"_qs, TipoPedidoEnum::mesa),
                      doTipo(u"6"_qs, TipoPedidoEnum::autoatendimentoRetirada,
                             StatusPedidoEnum::finalizado)});
        PainelRetirada painel(board.aviso, 10, &board.clock);
        // The spy is attached before the panel starts to follow the board, so a wrong call for the
        // finished order 6 would be caught.
        QSignalSpy chamadas(&painel, &PainelRetirada::chamado);
        painel.acompanhar(board.controller.get());
        QCOMPARE(painel.preparando(), (QStringList{u"7"_qs, u"8"_qs}));
        QCOMPARE(painel.prontos(), QStringList{u"6"_qs});
        QCOMPARE(chamadas.size(), 0);

        // The point of sale finishes 7 and then stops sending it; 8 is moved on.
        board.hub->alterar(
            {doTipo(u"7"_qs, TipoPedidoEnum::atendimentoAvulso, StatusPedidoEnum::finalizado)});
        // 7 became ready after 6, so it goes in front.
        QTRY_COMPARE(painel.prontos(), (QStringList{u"7"_qs, u"6"_qs}));
        QCOMPARE(painel.preparando(), QStringList{u"8"_qs});
        QCOMPARE(chamadas.size(), 1);
        board.hub->remover(u"7"_qs);
        board.hub->alterar(
            {doTipo(u"8"_qs, TipoPedidoEnum::deliveryRetirada, StatusPedidoEnum::emAndamento)});
        // Four orders less the removed 7 leave three. Waiting for that count makes sure the
        // removal has reached the board before the panel is checked for still showing 7.
        QTRY_COMPARE(board.controller->pedidos()->count(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(painel.prontos(), (QStringList{u"7"_qs, u"6"_qs}));

        board.clock.advance(std::chrono::minutes(10));
        // Both ready orders have now had their full ten minutes, while 8 is still being made and
        // has no time limit.
        QCOMPARE(painel.prontos(), QStringList{});
        QCOMPARE(painel.preparando(), QStringList{u"8"_qs});

        // The scripted source records writes to orders and to items, so two empty records show
        // that the panel only reads.
        QVERIFY(board.hub->escritasPedido.isEmpty());
        QVERIFY(board.hub->escritasItens.isEmpty());
        // The chime plays to its end and its pause (on the fake clock) passes before the board
        // goes, so that nothing is left waiting on the player when the test ends.
        QTRY_VERIFY_WITH_TIMEOUT(
            (board.clock.advance(std::chrono::seconds(1)), !board.aviso->busy()), 15000);
    }

    // The simulated store of this mode keeps its counter orders and moves them along: the oldest
    // open one a step every 4 seconds, a finished one dropped once more than three are, and a new
    // one while fewer than six are open.
    void simulatedStoreMovesCounterOrders() {
        FakeClock clock{hora(12, 0)};
        // This option is shared by the whole process and is set before the store is created. The
        // guard below puts it back even when a failed check returns early, so that later tests do
        // not run in this mode.
        OpcoesQuadro::instance()->setModoRetirada(true);
        const auto restaurar =
            qScopeGuard([] { OpcoesQuadro::instance()->setModoRetirada(false); });
        PedidoHubLojaTeste hub;
        // A copy of the store built from its first read and its signals. Keys are the shown
        // numbers, so a changed order replaces its earlier entry.
        QMap<QString, PedidoEntity> fonte;
        connect(&hub, &PedidoHub::pedidosAlterados, this,
                [&](const QList<PedidoEntity> &alterados) {
                    for (const PedidoEntity &pedido : alterados)
                        fonte.insert(pedido.identificador, pedido);
                });
        connect(&hub, &PedidoHub::pedidoRemovido, this, [&](const QString &id) {
            // The signal carries the externalId while the map is keyed by number, so the entry has
            // to be searched for. The loop stops right after erasing, because the iterator is no
            // longer valid.
            for (auto it = fonte.begin(); it != fonte.end(); ++it) {
                if (it->externalId == id) {
                    fonte.erase(it);
                    break;
                }
            }
        });
        // The map gives its keys in text order, which equals number order here because the numbers
        // have three digits.
        const auto porStatus = [&](StatusPedidoEnum status) {
            QStringList numeros;
            for (const PedidoEntity &pedido : std::as_const(fonte)) {
                if (pedido.status() == status)
                    numeros.append(pedido.identificador);
            }
            return numeros;
        };

        // The first read fills the map directly; from then on the signals keep it up to date.
        for (const PedidoEntity &pedido : await(hub.getAll(vinculacao(AplicativoEnum::lojaTeste))))
            fonte.insert(pedido.identificador, pedido);
        for (const PedidoEntity &pedido : std::as_const(fonte))
            QVERIFY(PainelRetirada::entra(pedido.tipoPedido));
        QCOMPARE(porStatus(StatusPedidoEnum::finalizado),
                 (QStringList{u"101"_qs, u"102"_qs, u"103"_qs}));
        QCOMPARE(porStatus(StatusPedidoEnum::emAndamento), (QStringList{u"104"_qs, u"105"_qs}));

        // Monitoring starts before the clock moves, so that the steps of the store reach the map
        // as signals.
        await(hub.monitorarPedidos(vinculacao(AplicativoEnum::lojaTeste)));
        clock.advance(std::chrono::seconds(4));
        // 104 finished, 101 dropped, 110 new.
        QCOMPARE(porStatus(StatusPedidoEnum::finalizado),
                 (QStringList{u"102"_qs, u"103"_qs, u"104"_qs}));
        QCOMPARE(porStatus(StatusPedidoEnum::aguardando).last(), u"110"_qs);
        // Three more steps: 105 is finished, 102 dropped and 111 added; 106 starts being made, and
        // six are open, so none is added; 106 is finished, 103 dropped and 112 added.
        clock.advance(std::chrono::seconds(4 * 3));
        QCOMPARE(porStatus(StatusPedidoEnum::finalizado),
                 (QStringList{u"104"_qs, u"105"_qs, u"106"_qs}));
        QCOMPARE(porStatus(StatusPedidoEnum::emAndamento), QStringList{});
        QCOMPARE(porStatus(StatusPedidoEnum::aguardando),
                 (QStringList{u"107"_qs, u"108"_qs, u"109"_qs, u"110"_qs, u"111"_qs, u"112"_qs}));

        // A later read gives what the changes said.
        QMap<QString, PedidoEntity> relida;
        for (const PedidoEntity &pedido : await(hub.getAll(vinculacao(AplicativoEnum::lojaTeste))))
            relida.insert(pedido.identificador, pedido);
        // Compares the numbers alone, which shows that no addition or removal was missed.
        QCOMPARE(relida.keys(), fonte.keys());
        // Waited for, so that the store has shut down before it goes out of scope.
        await(hub.dispose());
    }
};

QTEST_MAIN(TstPainelRetirada)
#include "tst_painel_retirada.moc"
