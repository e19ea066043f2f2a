/*
 * Clicks one order forward on the real board until it is finished, then follows it into two
 * figures: the median in the title bar and the order total on the chart page. The steps build on
 * each other, since the total of 1 holds because a single order was finished before. The helpers
 * look items up again at each call, so the retrying checks see the current state of the window.
 */
#include "app/app_controller.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "shell_fixture.h"
#include "simulated_store_pairing.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace {
// Gives null when the call fails, and a click needs a card that the board has really created for
// that row.
QQuickItem *cardAt(QQuickItem *board, int row) {
    QQuickItem *card = nullptr;
    QMetaObject::invokeMethod(board, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                              Q_ARG(int, row));
    return card;
}

PedidosFiltradosModel *cardsOf(QQuickItem *board) {
    return board->property("model").value<PedidosFiltradosModel *>();
}

// Compares by pointer, so two orders with the same title are not confused. The result is -1 when
// the order has left the model.
int rowOf(const PedidosFiltradosModel *model, const PedidoStore *pedido) {
    for (int row = 0; row < model->count(); ++row) {
        if (model->get(row) == pedido)
            return row;
    }
    return -1;
}
} // namespace

// Speed of service through the real drawer and board over the simulated store: an order
// finished on the board shows in the title bar's median and on the "Desempenho" chart, and Esc
// goes back to the same board.
class TstDesempenhoPage : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

    QQuickItem *board() const { return visibleItem(m_shell.window(), u"quadro"_qs); }
    // An item that is not visible gives an empty text instead of an error, so the retrying
    // comparisons keep waiting until it appears.
    QString texto(QObject *dentro, const QString &nome) const {
        QQuickItem *item = visibleItem(dentro, nome);
        return item ? item->property("text").toString() : QString();
    }

    // Presses the card's forward button until the order leaves the board; `titulo` is its title.
    void finalizar(int row, QString &titulo) {
        QQuickItem *quadro = board();
        PedidosFiltradosModel *model = cardsOf(quadro);
        // The store may be destroyed once the order leaves the board. The guarded pointer then
        // turns null, which ends both the wait and the loop. The title is copied out first for the
        // same reason.
        const QPointer<PedidoStore> pedido = model->get(row);
        titulo = pedido->titulo();
        while (pedido && !pedido->finalizado()) {
            const StatusPedidoEnum antes = pedido->status();
            QTRY_VERIFY_WITH_TIMEOUT(screenIdle(m_shell.window()), 10000);
            // The row is searched again before each click, because a change of status can move the
            // card.
            QQuickItem *avancar =
                visibleItem(cardAt(quadro, rowOf(model, pedido)), u"botaoAvancar"_qs);
            QVERIFY(avancar);
            m_shell.click(avancar);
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
        storeSimulatedStorePairing();
        QVERIFY(m_shell.start(QSize(1920, 1080)));
    }

    void finishedOrderReachesTheFigures() {
        Router &router = m_shell.router();
        await(router.navigate(u"/home/"_qs));
        QTRY_VERIFY(board() && cardsOf(board())->count() == 5);
        QTRY_COMPARE(texto(m_shell.window(), u"medianaUltimaHora"_qs), u"Mediana 1 h: —"_qs);
        QString titulo;
        finalizar(0, titulo);
        // A failed check inside finalizar returns from that helper alone, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // The dash shown before the first finished order does not match, so a match proves that a
        // figure arrived.
        const QRegularExpression mediana(u"^Mediana 1 h: (< 1 min|\\d+ min)$"_qs);
        QTRY_VERIFY2(mediana.match(texto(m_shell.window(), u"medianaUltimaHora"_qs)).hasMatch(),
                     qPrintable(texto(m_shell.window(), u"medianaUltimaHora"_qs)));
        // Kept to prove at the end that Esc returns to this very item: had the board been rebuilt,
        // the pointer would be null or differ.
        const QPointer<QQuickItem> quadro = board();

        QVERIFY(abrirDrawer());
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Desempenho"_qs));
        QTRY_COMPARE(router.path(), u"/home/desempenho/"_qs);
        QVERIFY(m_shell.waitForVisible(u"grafico"_qs));
        // The figure is read inside this item, so that the search for "valor" stays within the
        // orders total.
        QQuickItem *pedidos = visibleItem(m_shell.window(), u"total_pedidos"_qs);
        QVERIFY(pedidos);
        QTRY_COMPARE(texto(pedidos, u"valor"_qs), u"1"_qs);
        QVERIFY(m_shell.keepPicture(u"desempenho"_qs));

        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        // Esc is pressed after the drawer reports itself closed, so that the key does not arrive
        // while it is still open.
        QTRY_VERIFY(!AppController::instance()->drawerOpened());
        QTest::keyClick(m_shell.window(), Qt::Key_Escape);
        QTRY_COMPARE(router.path(), u"/home/pedido/"_qs);
        QCOMPARE(board(), quadro.data());
    }
};

// Qt Charts needs a QApplication, as the program has.
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstDesempenhoPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desempenho_page.moc"
