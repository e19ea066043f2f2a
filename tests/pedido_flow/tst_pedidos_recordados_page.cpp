/*
 * Walks orders through the running shell by clicking items found by object name, then checks what
 * the screens and models show. The helpers read QML items from outside: a board or list gives up
 * its model through its "model" property, and titles serve as the orders' identity across screens.
 * The long test depends on its own sequence, since each stage starts from the board, list and
 * drawer state the previous one left. The shell window is started once and shared by the test
 * functions, while the options singleton is reloaded after each of them.
 */
#include "app/app_controller.h"
#include "app/modules/home/home_controller.h"
#include "app/modules/home/home_drawer_controller.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/recordacao/pedidos_recordados_controller.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "shell_fixture.h"
#include "simulated_store_pairing.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// Null when the call cannot be made or the board has no item for that row, because `card` starts
// as null.
QQuickItem *cardAt(QQuickItem *board, int row) {
    QQuickItem *card = nullptr;
    QMetaObject::invokeMethod(board, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                              Q_ARG(int, row));
    return card;
}

PedidosFiltradosModel *cardsOf(QQuickItem *board) {
    return board->property("model").value<PedidosFiltradosModel *>();
}

// Matches by pointer, not by title, and gives -1 once the order is no longer in the model.
int rowOf(const PedidosFiltradosModel *model, const PedidoStore *pedido) {
    for (int row = 0; row < model->count(); ++row) {
        if (model->get(row) == pedido)
            return row;
    }
    return -1;
}

// Keeps the model's row order, so comparing the result checks the sorting as well as the content.
QStringList titulos(QQuickItem *lista) {
    auto *model = lista->property("model").value<ObjectListModel *>();
    QStringList resultado;
    for (const PedidoRecordadoItem *item : model->as<PedidoRecordadoItem>())
        resultado << item->pedido()->titulo();
    return resultado;
}
} // namespace

// "Pedidos finalizados" through the real drawer, board and screens over the simulated store.
class TstPedidosRecordadosPage : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

    QQuickItem *board() const { return visibleItem(m_shell.window(), u"quadro"_qs); }
    QQuickItem *lista() const {
        return visibleItem(m_shell.window(), u"listaPedidosRecordados"_qs);
    }
    // Also false when the tile is not visible, so the drawer has to be open for a true answer.
    bool selected(const QString &title) const {
        QQuickItem *tile = visibleItem(m_shell.window(), u"drawerItem_"_qs + title);
        return tile && tile->property("highlighted").toBool();
    }

    // Presses the card's forward button until the order leaves the board; `titulo` is its title.
    void finalizar(int row, QString &titulo) {
        QQuickItem *quadro = board();
        PedidosFiltradosModel *model = cardsOf(quadro);
        // The pointer clears itself if the order is destroyed while it leaves the board, which
        // ends the loop below instead of leaving it dangling.
        const QPointer<PedidoStore> pedido = model->get(row);
        // Copied before the first press, as the order may no longer exist after the last one. It
        // goes out by reference because the QTest macros need a function returning void.
        titulo = pedido->titulo();
        while (pedido && !pedido->finalizado()) {
            const StatusPedidoEnum antes = pedido->status();
            QTRY_VERIFY_WITH_TIMEOUT(screenIdle(m_shell.window()), 10000);
            // The row is looked up again for each press, since a status change may move the card
            // within the model.
            QQuickItem *avancar =
                visibleItem(cardAt(quadro, rowOf(model, pedido)), u"botaoAvancar"_qs);
            QVERIFY(avancar);
            m_shell.click(avancar);
            // Without this wait the loop could read the old status and press a second time for the
            // same step.
            QTRY_VERIFY_WITH_TIMEOUT(!pedido || pedido->status() != antes, 10000);
        }
    }

    bool abrirDrawer() {
        if (!m_shell.click({}, u"botaoMenu"_qs))
            return false;
        return m_shell.waitForVisible(u"drawerContent"_qs);
    }

private slots:
    void initTestCase() {
        // Stored before the shell starts, so the pairing already exists when the application comes
        // up.
        storeSimulatedStorePairing();
        QVERIFY(m_shell.start(QSize(1920, 1080)));
    }
    // Runs after each data row too, so option values set by one do not carry over into the next.
    void cleanup() { OpcoesQuadro::instance()->recarregar(); }

    // The entry is there only while finished orders are kept.
    void drawerEntryFollowsTheOption_data() {
        QTest::addColumn<int>("horas");
        QTest::addColumn<QStringList>("entradas");
        QTest::newRow("on") << 12
                            << QStringList{u"Pedidos"_qs, u"Configurações"_qs,
                                           u"Pedidos finalizados"_qs};
        QTest::newRow("off") << 0 << QStringList{u"Pedidos"_qs, u"Configurações"_qs};
    }
    void drawerEntryFollowsTheOption() {
        QFETCH(int, horas);
        QFETCH(QStringList, entradas);
        OpcoesQuadro::instance()->setHorasRecordacao(horas);
        // The key map's entry and the speed figures' have their own tests.
        OpcoesQuadro::instance()->setTeclado(false);
        OpcoesQuadro::instance()->setDesempenho(false);
        // Created after the three options are set, so its entries reflect this row's values.
        HomeDrawerController drawer;
        QStringList titulos;
        for (const HomeDrawerItem *item : drawer.itens())
            titulos << item->title();
        QCOMPARE(titulos, entradas);
    }

    // Two orders finished on the board are listed newest first; the older one reopens on the
    // finished-order screen, goes back into preparation from there, is on the board again and
    // has left the list.
    void finishListReopenAndMoveBack() {
        // Leaving the list must not leave its rows reading an item already gone.
        QTest::failOnWarning(QRegularExpression(u"TypeError"_qs));
        Router &router = m_shell.router();
        await(router.navigate(u"/home/"_qs));
        // `board()` is null until the page is shown, hence the check before its model is read.
        QTRY_VERIFY(board() && cardsOf(board())->count() == 5);
        QString primeiro, segundo;
        finalizar(0, primeiro);
        // A failed check inside `finalizar` returns only from that helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // Row 0 again: the first order has left, so this is a different one.
        finalizar(0, segundo);
        if (QTest::currentTestFailed())
            return;
        // Five orders less the two finished.
        QTRY_COMPARE(cardsOf(board())->count(), 3);
        // Kept to prove later that the same board item survived; had it been destroyed, this would
        // be null and the comparison would fail.
        const QPointer<QQuickItem> quadro = board();

        QVERIFY(abrirDrawer());
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Pedidos finalizados"_qs));
        QTRY_COMPARE(router.path(), u"/home/pedidos_recordados/"_qs);
        QVERIFY(m_shell.waitForVisible(u"listaPedidosRecordados"_qs));
        // Works because the drawer stays open after an entry is chosen.
        QVERIFY(selected(u"Pedidos finalizados"_qs));
        QTRY_COMPARE(titulos(lista()), (QStringList{segundo, primeiro}));
        const QRegularExpression hora(u"^Finalizado às \\d\\d:\\d\\d$"_qs);
        // Row 1 is `primeiro`, the older of the two, as the list order just checked shows.
        QTRY_VERIFY(visibleItem(lista(), u"pedidoRecordado_1"_qs));
        QQuickItem *linha = visibleItem(lista(), u"pedidoRecordado_1"_qs);
        const QString finalizadoEm =
            visibleItem(linha, u"finalizadoEm"_qs)->property("text").toString();
        QVERIFY2(hora.match(finalizadoEm).hasMatch(), qPrintable(finalizadoEm));
        QVERIFY(m_shell.keepPicture(u"pedidos-finalizados"_qs));

        // The drawer closed, as a cook would before reaching for an order.
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        // The row is clicked only once the drawer is closed and the screen has settled, so the
        // click is not made during the transition.
        QTRY_VERIFY(!AppController::instance()->drawerOpened());
        QTRY_VERIFY(screenIdle(m_shell.window()));
        m_shell.click(linha);
        QTRY_COMPARE(router.path(), u"/home/pedido_finalizado/"_qs);
        QVERIFY(m_shell.waitForVisible(u"card"_qs));
        // The displayed title can carry zero-width spaces, which are removed before comparing it
        // with the title read from the order.
        QCOMPARE(visibleItem(visibleItem(m_shell.window(), u"card"_qs), u"titulo"_qs)
                     ->property("text")
                     .toString()
                     .remove(QChar(0x200B)),
                 primeiro);
        QVERIFY(m_shell.keepPicture(u"pedido-finalizado-reaberto"_qs));

        QVERIFY(m_shell.click(u"card"_qs, u"botaoVoltar"_qs));
        QTRY_COMPARE(router.path(), u"/home/pedido/"_qs);
        QTRY_VERIFY(screenIdle(m_shell.window()));
        // The same board, with the order on it again.
        QCOMPARE(board(), quadro.data());
        // The three left on the board plus the one moved back; the titles are then searched
        // without requiring a particular row.
        QTRY_COMPARE(cardsOf(board())->count(), 4);
        QStringList naTela;
        for (int row = 0; row < cardsOf(board())->count(); ++row)
            naTela << cardsOf(board())->get(row)->titulo();
        QVERIFY2(naTela.contains(primeiro), qPrintable(naTela.join(u", "_qs)));
        QVERIFY(m_shell.keepPicture(u"pedido-de-volta-ao-quadro"_qs));

        QVERIFY(abrirDrawer());
        QVERIFY(selected(u"Pedidos"_qs));
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Pedidos finalizados"_qs));
        QVERIFY(m_shell.waitForVisible(u"listaPedidosRecordados"_qs));
        QTRY_COMPARE(titulos(lista()), QStringList{segundo});
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Pedidos"_qs));
        QTRY_COMPARE(router.path(), u"/home/pedido/"_qs);
        QCOMPARE(board(), quadro.data());
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// after it for the program to link.
QTEST_MAIN(TstPedidosRecordadosPage)
#include "tst_pedidos_recordados_page.moc"
