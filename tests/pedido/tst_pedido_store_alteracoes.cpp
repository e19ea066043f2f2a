/*
 * Checks how an order's item lines are marked as new, cancelled or changed in quantity when the
 * source sends the order again, and how those marks go away. Compact text descriptors become item
 * entities, a store is built from the first version and updated with the second, and the resulting
 * card lines are turned back into text for comparison. Time comes from a fake clock that the tests
 * advance by hand, so expiry is checked to the second without waiting. The marking period lives in
 * a shared options singleton, which is put back to five minutes around each test.
 */
#include "pedido_fixtures.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "fake_clock.h"

#include <QtTest>
#include <memory>

using namespace Fixtures;
using namespace std::chrono_literals;

namespace {
// "a:X-Bacon:2" is item a, two X-Bacon; a trailing ":d" marks it deleted.
QList<ItemPedidoEntity> itens(const QStringList &descricoes) {
    // Fields are split by position: id, name, quantity, optional flag. A descriptor needs at least
    // three parts, since `at(2)` is read unconditionally, and a name can't contain a colon because
    // that would shift the later fields.
    QList<ItemPedidoEntity> resultado;
    for (const QString &descricao : descricoes) {
        const QStringList partes = descricao.split(u':');
        // The fixture takes the name first and the id second, the reverse of the descriptor's
        // order.
        ItemPedidoEntity novo = item(partes.at(1), partes.at(0));
        novo.quantidade = partes.at(2).toDouble();
        novo.deletado = partes.size() > 3 && partes.at(3) == u"d";
        resultado.append(novo);
    }
    return resultado;
}

// A card line as the cook reads it: "~2~ 3x X-Bacon", "(deletado)", "[Novo]", "[Cancelado]".
QString linha(const ItemPedidoStore *item) {
    QString texto;
    // The old quantity is tested before it is dereferenced, because a line whose quantity has not
    // changed has none.
    if (item->quantidadeAnterior())
        texto += u'~' + QString::number(*item->quantidadeAnterior()) + u"~ "_qs;
    texto += QString::number(item->quantidade()) + u"x "_qs + item->descricao();
    // Deletion and the mark are written independently, as an item can be deleted without being
    // marked cancelled, for example when it was already deleted in the first version.
    if (item->deletado())
        texto += u" (deletado)"_qs;
    if (item->alteracao() == ItemPedidoStore::Novo)
        texto += u" [Novo]"_qs;
    else if (item->alteracao() == ItemPedidoStore::Cancelado)
        texto += u" [Cancelado]"_qs;
    return texto;
}

// Reads the grouped lines in card order, so comparing the result checks merging and position as
// well as the marks.
QStringList linhas(const PedidoStore &pedido) {
    QStringList resultado;
    for (const ItemPedidoStore *item : pedido.itensAguardando())
        resultado.append(linha(item));
    return resultado;
}
} // namespace

// The clock is a member so that it outlives the stores, which are locals of the test functions and
// are destroyed before `cleanup()` resets it.
class TestPedidoStoreAlteracoes : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;

    // An order first shown with `antes`, then sent again by the source with `depois`.
    std::unique_ptr<PedidoStore> alterado(const QStringList &antes, const QStringList &depois,
                                          qsizetype *novos = nullptr) {
        // `Fixtures::pedido` must be qualified here because the local variable `pedido` hides the
        // function, even inside its own initialiser.
        std::unique_ptr<PedidoStore> pedido(
            PedidoStoreFactory::fromEntity(Fixtures::pedido(itens(antes))));
        pedido->atualizar(Fixtures::pedido(itens(depois)), novos);
        return pedido;
    }

private slots:
    void init() {
        // Qt Test runs this before each test function and each data row, so a row starts at the
        // same time of day with no clock advance left over.
        m_clock = std::make_unique<FakeClock>(hoje(14, 7));
        OpcoesQuadro::instance()->setMinutosAlteracao(5);
    }
    void cleanup() {
        m_clock.reset();
        // The options object outlives the test, so a row that set the period to 0 would otherwise
        // leave it changed.
        OpcoesQuadro::instance()->setMinutosAlteracao(5);
    }

    void editsAreMarked_data() {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("depois");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<int>("novos");

        const QStringList dois{u"a:X-Bacon:1"_qs, u"b:Coca-Cola:1"_qs};
        QTest::newRow("same items again")
            << 5 << dois << dois << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola"_qs} << 0;
        QTest::newRow("item added is new")
            << 5 << dois << (dois + QStringList{u"c:Água:1"_qs})
            << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola"_qs, u"1x Água [Novo]"_qs} << 1;
        QTest::newRow("deleted item is cancelled")
            << 5 << dois << QStringList{u"a:X-Bacon:1"_qs, u"b:Coca-Cola:1:d"_qs}
            << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola (deletado) [Cancelado]"_qs} << 0;
        // Here b is missing from the second version rather than flagged as deleted, yet it is
        // expected between a and c with the same look as a flagged one.
        QTest::newRow("dropped item stays, cancelled, in its place")
            << 5 << QStringList{u"a:X-Bacon:1"_qs, u"b:Coca-Cola:1"_qs, u"c:Água:1"_qs}
            << QStringList{u"a:X-Bacon:1"_qs, u"c:Água:1"_qs}
            << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola (deletado) [Cancelado]"_qs,
                           u"1x Água"_qs}
            << 0;
        QTest::newRow("dropped first item stays first")
            << 5 << dois << QStringList{u"b:Coca-Cola:1"_qs}
            << QStringList{u"1x X-Bacon (deletado) [Cancelado]"_qs, u"1x Coca-Cola"_qs} << 0;
        // b was already deleted in the first version, so its disappearance is no fresh
        // cancellation and no line is kept for it.
        QTest::newRow("item deleted long ago and dropped goes")
            << 5 << QStringList{u"a:X-Bacon:1"_qs, u"b:Coca-Cola:1:d"_qs}
            << QStringList{u"a:X-Bacon:1"_qs} << QStringList{u"1x X-Bacon"_qs} << 0;
        QTest::newRow("quantity change keeps the old one")
            << 5 << QStringList{u"a:X-Bacon:2"_qs} << QStringList{u"a:X-Bacon:3"_qs}
            << QStringList{u"~2~ 3x X-Bacon"_qs} << 0;
        // b and c share a mark and merge into one 2x line, while a stays apart. The expected count
        // is 2 because it counts items, not lines.
        QTest::newRow("new item not merged with an equal old one")
            << 5 << QStringList{u"a:X-Bacon:1"_qs}
            << QStringList{u"a:X-Bacon:1"_qs, u"b:X-Bacon:1"_qs, u"c:X-Bacon:1"_qs}
            << QStringList{u"1x X-Bacon"_qs, u"2x X-Bacon [Novo]"_qs} << 2;
        QTest::newRow("changed quantity not merged")
            << 5 << QStringList{u"a:X-Bacon:1"_qs, u"b:X-Bacon:1"_qs}
            << QStringList{u"a:X-Bacon:2"_qs, u"b:X-Bacon:1"_qs}
            << QStringList{u"~1~ 2x X-Bacon"_qs, u"1x X-Bacon"_qs} << 0;
        QTest::newRow("added item arriving deleted is not new")
            << 5 << dois << (dois + QStringList{u"c:Água:1:d"_qs})
            << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola"_qs, u"1x Água (deletado)"_qs} << 0;

        // From here on the period is 0, which turns marking off: nothing is counted as new,
        // dropped items leave at once and equal items merge whatever their history.
        QTest::newRow("off: added")
            << 0 << dois << (dois + QStringList{u"c:Água:1"_qs})
            << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola"_qs, u"1x Água"_qs} << 0;
        QTest::newRow("off: deleted")
            << 0 << dois << QStringList{u"a:X-Bacon:1"_qs, u"b:Coca-Cola:1:d"_qs}
            << QStringList{u"1x X-Bacon"_qs, u"1x Coca-Cola (deletado)"_qs} << 0;
        QTest::newRow("off: dropped") << 0 << dois << QStringList{u"b:Coca-Cola:1"_qs}
                                      << QStringList{u"1x Coca-Cola"_qs} << 0;
        QTest::newRow("off: quantity")
            << 0 << QStringList{u"a:X-Bacon:2"_qs} << QStringList{u"a:X-Bacon:3"_qs}
            << QStringList{u"3x X-Bacon"_qs} << 0;
        QTest::newRow("off: equal items merge") << 0 << QStringList{u"a:X-Bacon:1"_qs}
                                                << QStringList{u"a:X-Bacon:1"_qs, u"b:X-Bacon:1"_qs}
                                                << QStringList{u"2x X-Bacon"_qs} << 0;
    }
    void editsAreMarked() {
        QFETCH(int, minutos);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, depois);
        QFETCH(QStringList, esperado);
        QFETCH(int, novos);
        OpcoesQuadro::instance()->setMinutosAlteracao(minutos);
        // Starts at -1, a value no row expects, so an update that never writes the counter fails
        // the comparison.
        qsizetype contados = -1;
        const auto pedido = alterado(antes, depois, &contados);
        QCOMPARE(linhas(*pedido), esperado);
        QCOMPARE(contados, qsizetype(novos));
    }

    // A store built from the source's first version marks nothing, whatever the order holds.
    void firstVersionMarksNothing() {
        const std::unique_ptr<PedidoStore> pedido(PedidoStoreFactory::fromEntity(
            Fixtures::pedido(itens({u"a:X-Bacon:1"_qs, u"b:Coca-Cola:2:d"_qs}))));
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into further macro arguments.
        QCOMPARE(linhas(*pedido), (QStringList{u"1x X-Bacon"_qs, u"2x Coca-Cola (deletado)"_qs}));
    }

    // Every mark goes when its own time is up, on the order's clock tick; a dropped item then
    // leaves the order.
    void marksExpire() {
        const auto pedido =
            alterado({u"a:X-Bacon:2"_qs, u"b:Coca-Cola:1"_qs}, {u"a:X-Bacon:3"_qs, u"c:Água:1"_qs});
        QCOMPARE(linhas(*pedido),
                 (QStringList{u"~2~ 3x X-Bacon"_qs, u"1x Coca-Cola (deletado) [Cancelado]"_qs,
                              u"1x Água [Novo]"_qs}));
        // The dropped b still counts among the order's items while its mark lasts.
        QCOMPARE(pedido->itens().size(), 3);

        // A later edit counts from its own time.
        m_clock->advance(2min);
        // Sent at minute 2. a and c are unchanged and b is still absent, so their marks keep
        // running from minute 0, while d's starts now.
        pedido->atualizar(
            Fixtures::pedido(itens({u"a:X-Bacon:3"_qs, u"c:Água:1"_qs, u"d:Fanta:1"_qs})));
        // The clock now stands at 4:59, one second short of the first period, so all four lines
        // are still there.
        m_clock->advance(2min + 59s);
        QCOMPARE(linhas(*pedido).size(), 4);

        // At 5:00 the first three marks end: a loses its old quantity, c is no longer new and b
        // leaves. d was added at minute 2 and stays marked until minute 7.
        m_clock->advance(1s);
        QCOMPARE(linhas(*pedido),
                 (QStringList{u"3x X-Bacon"_qs, u"1x Água"_qs, u"1x Fanta [Novo]"_qs}));
        QCOMPARE(pedido->itens().size(), 3);

        m_clock->advance(2min);
        QCOMPARE(linhas(*pedido), (QStringList{u"3x X-Bacon"_qs, u"1x Água"_qs, u"1x Fanta"_qs}));
    }

    // Changing a quantity back, or an item coming back at the source, takes its mark off.
    void undoneEditsLeaveNoMark() {
        const auto pedido = alterado({u"a:X-Bacon:2"_qs, u"b:Coca-Cola:1"_qs}, {u"a:X-Bacon:3"_qs});
        // The second update restores both the quantity of a and the missing b while their marks
        // are still running; the clock never moves, so expiry can't be what clears them.
        pedido->atualizar(Fixtures::pedido(itens({u"a:X-Bacon:2"_qs, u"b:Coca-Cola:1"_qs})));
        QCOMPARE(linhas(*pedido), (QStringList{u"2x X-Bacon"_qs, u"1x Coca-Cola"_qs}));
    }

    // Switching the option off takes every mark off at the next tick.
    void switchingOffClearsTheMarks() {
        const auto pedido = alterado({u"a:X-Bacon:1"_qs}, {u"b:Coca-Cola:1"_qs});
        OpcoesQuadro::instance()->setMinutosAlteracao(0);
        // One second is far less than the five minutes the marks were given, so only the changed
        // option can account for their removal.
        m_clock->advance(1s);
        QCOMPARE(linhas(*pedido), QStringList{u"1x Coca-Cola"_qs});
    }

    // A marked line stands for the items with its marks, so a write from it leaves the unmarked
    // look-alikes alone; once the marks are gone it stands for all of them again.
    void markedLineMapsBackToItsItems() {
        const auto pedido = alterado({u"a:X-Bacon:1"_qs},
                                     {u"a:X-Bacon:1"_qs, u"b:X-Bacon:1"_qs, u"c:X-Bacon:1"_qs});
        const QList<ItemPedidoStore *> linhasCard = pedido->itensAguardando();
        QCOMPARE(linhasCard.size(), 2);
        const auto ids = [](const QList<ItemPedidoStore *> &itensLinha) {
            QStringList resultado;
            for (const ItemPedidoStore *item : itensLinha)
                resultado.append(item->externalId());
            return resultado;
        };
        QCOMPARE(ids(pedido->desagruparItensByItem(linhasCard[0], true)), QStringList{u"a"_qs});
        // The clone is not part of the order, so the lookup has to match on what the line holds
        // rather than on its pointer. The caller owns the clone, hence the `unique_ptr`.
        const std::unique_ptr<ItemPedidoStore> copia(linhasCard[1]->clone());
        QCOMPARE(copia->alteracao(), ItemPedidoStore::Novo);
        QCOMPARE(ids(pedido->desagruparItensByItem(copia.get(), true)),
                 (QStringList{u"b"_qs, u"c"_qs}));

        // The marks run out together, and the same copy that stood for b and c now maps to a, b
        // and c, in step with the single 3x line.
        m_clock->advance(5min);
        QCOMPARE(ids(pedido->desagruparItensByItem(copia.get(), true)),
                 (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
        QCOMPARE(linhas(*pedido), QStringList{u"3x X-Bacon"_qs});
    }
};

// Runs the tests on a `QCoreApplication`, so no display is needed. The `.moc` include below is
// required because the `Q_OBJECT` class is defined in a source file.
QTEST_GUILESS_MAIN(TestPedidoStoreAlteracoes)
#include "tst_pedido_store_alteracoes.moc"
