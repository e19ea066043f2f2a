#include "app/modules/pedido/controllers/pedido_controller.h"
#include "shell_fixture.h"
#include "simulated_store_pairing.h"

#include <QTest>

namespace {
QQuickItem *cardAt(QQuickItem *board, int row) {
    QQuickItem *card = nullptr;
    QMetaObject::invokeMethod(board, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                              Q_ARG(int, row));
    return card;
}

// The card the board's keys work on; -1: none.
int selectedRow(QQuickItem *board) {
    QQuickItem *page = board;
    while (page && !page->property("selecao").isValid())
        page = page->parentItem();
    auto *selection = page ? page->property("selecao").value<QObject *>() : nullptr;
    return selection ? selection->property("linha").toInt() : -2;
}

// The service numbers of the cards, in board order.
QStringList cards(QQuickItem *board) {
    auto *model = board->property("model").value<PedidosFiltradosModel *>();
    QStringList numbers;
    for (int row = 0; model && row < model->count(); ++row)
        numbers << model->get(row)->identificador() + u'/' + model->get(row)->codigoPedidoItem();
    return numbers;
}
} // namespace

// The board as a cook uses it, through the real screens, controller and simulated store.
class TstBoardPage : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

    QQuickItem *board() const { return visibleItem(m_shell.window(), u"quadro"_qs); }

private slots:
    void initTestCase() {
        storeSimulatedStorePairing();
        QVERIFY(m_shell.start(QSize(1920, 1080)));
    }

    // Finish the first order in preparation, open it from the snack bar and move it back: the
    // cook returns to the same board, with every other card still on it and the order back.
    void finishViewAndMoveBack() {
        Router &router = m_shell.router();
        QQuickWindow *window = m_shell.window();
        await(router.navigate(u"/home/"_qs));
        QTRY_VERIFY(board() && cards(board()).size() == 5);
        QTRY_VERIFY(screenIdle(window));
        const QPointer<QQuickItem> quadro = board();
        const QStringList before = cards(quadro);
        auto *model = quadro->property("model").value<PedidosFiltradosModel *>();
        const int row = 3; // the simulated store's first order in preparation
        QVERIFY(model->get(row)->emAndamento());
        const QString moved = before[row];

        QTRY_VERIFY(cardAt(quadro, row));
        QQuickItem *avancar = visibleItem(cardAt(quadro, row), u"botaoAvancar"_qs);
        QVERIFY(avancar);
        m_shell.click(avancar);
        QTRY_COMPARE(cards(quadro).size(), 4);
        QVERIFY(m_shell.waitForVisible(u"snackBar"_qs));
        QTRY_COMPARE(visibleItem(window, u"snackBar"_qs)->opacity(), 1.0);
        QVERIFY(m_shell.click(u"snackBar"_qs, u"botaoVisualizar"_qs));
        QTRY_COMPARE(router.path(), u"/home/pedido_finalizado/"_qs);

        QVERIFY(m_shell.waitForVisible(u"card"_qs));
        // The board's keys stay off while another screen covers it.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Return, Qt::Key_Backspace})
            QTest::keyClick(window, key);
        QCOMPARE(selectedRow(quadro), -1);
        QCOMPARE(cards(quadro).size(), 4);
        QVERIFY(m_shell.click(u"card"_qs, u"botaoVoltar"_qs));
        QTRY_COMPARE(router.path(), u"/home/pedido/"_qs);
        QTRY_VERIFY(screenIdle(window));

        // The same board, not one built again with a new set of orders.
        QVERIFY(quadro);
        QCOMPARE(board(), quadro.data());
        QCOMPARE(cards(quadro), before);
        QVERIFY(model->get(row)->emAndamento());
        QCOMPARE(cards(quadro)[row], moved);
    }
};

QTEST_MAIN(TstBoardPage)
#include "tst_board_page.moc"
