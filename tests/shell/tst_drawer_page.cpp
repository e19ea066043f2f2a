#include "app/app_controller.h"
#include "app/modules/home/home_controller.h"
#include "shell_fixture.h"

#include <QSignalSpy>
#include <QTest>

// The side drawer of the home frame with its real controller, opened, closed and chosen from by
// clicks, over the real board and configuration screen.
class TstDrawerPage : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

    QQuickItem *drawer() const { return visibleItem(m_shell.window(), u"homeDrawer"_qs); }
    bool selected(const QString &title) const {
        QQuickItem *tile = visibleItem(m_shell.window(), u"drawerItem_"_qs + title);
        return tile && tile->property("highlighted").toBool();
    }
    QRectF bar(const QString &title) const {
        QQuickItem *tile = visibleItem(m_shell.window(), u"drawerItem_"_qs + title);
        QQuickItem *bar = tile ? tile->findChild<QQuickItem *>(u"barraSelecao"_qs) : nullptr;
        return bar ? bar->mapRectToItem(tile, bar->boundingRect()) : QRectF();
    }
    bool open() const {
        return m_shell.router().path() == u"/home/pedido/"_qs
                   ? m_shell.click({}, u"botaoMenu"_qs)
                   : m_shell.click(u"configuracaoPage"_qs, u"abrirMenu"_qs);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_shell.start());
        await(m_shell.pairing().saveOrUpdate(cantinaComServidorLocal()));
        await(m_shell.router().navigate(u"/home/"_qs));
        QVERIFY(m_shell.waitForVisible(u"homeDrawer"_qs));
    }

    // Each case starts with the drawer closed, whatever the one before left.
    void init() {
        AppController::instance()->setDrawerOpened(false);
        QTRY_COMPARE(drawer()->width(), 0.0);
    }

    // The content appears only once the panel is fully open, and goes at once when it closes.
    void opensAndCloses() {
        QCOMPARE(drawer()->width(), 0.0);
        QVERIFY(!visibleItem(m_shell.window(), u"drawerContent"_qs));

        QVERIFY(open());
        QTRY_VERIFY(visibleItem(m_shell.window(), u"drawerContent"_qs));
        QCOMPARE(drawer()->width(), 300.0);
        // Zero-width spaces between the letters let a long name break anywhere.
        QCOMPARE(visibleItem(drawer(), u"nomeEmpresa"_qs)
                     ->property("text")
                     .toString()
                     .remove(QChar(0x200B)),
                 u"Cantina da Vila"_qs);
        QVERIFY(selected(u"Pedidos"_qs));
        QVERIFY(!selected(u"Configurações"_qs));
        // The selection bar: 8 wide, 8 clear of the tile's top and bottom.
        QCOMPARE(bar(u"Pedidos"_qs), QRectF(0, 8, 8, 40));
        QCOMPARE(bar(u"Configurações"_qs).width(), 0.0);
        QVERIFY(m_shell.keepPicture(u"drawer-aberto"_qs));

        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        QVERIFY(!visibleItem(m_shell.window(), u"drawerContent"_qs));
        QTRY_COMPARE(drawer()->width(), 0.0);
        // The close button's tip goes with the button, though the mouse has not moved.
        QTRY_VERIFY(screenIdle(m_shell.window()));
        QVERIFY(!visibleText(m_shell.window(), u"Fechar"_qs));
        QCOMPARE(AppController::instance()->mostrarConteudoDrawer(), false);
    }

    // Each entry opens its screen in the frame and moves the selection; the chosen entry again
    // does nothing; the drawer stays open throughout.
    void entriesOpenTheirScreens() {
        QVERIFY(open());
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Configurações"_qs));
        QTRY_COMPARE(m_shell.router().path(), u"/home/configuracao/"_qs);
        QVERIFY(m_shell.waitForVisible(u"configuracaoPage"_qs));
        QVERIFY(selected(u"Configurações"_qs));
        QVERIFY(!selected(u"Pedidos"_qs));
        // The drawer is open: the screen's own menu button is hidden.
        QVERIFY(!visibleItem(m_shell.window(), u"abrirMenu"_qs));

        QObject *page = visibleItem(m_shell.window(), u"configuracaoPage"_qs);
        QSignalSpy navigations(&m_shell.router(), &Router::stackChanged);
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Configurações"_qs));
        QCOMPARE(navigations.size(), 0);
        QCOMPARE(visibleItem(m_shell.window(), u"configuracaoPage"_qs), page); // not rebuilt

        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Pedidos"_qs));
        QTRY_COMPARE(m_shell.router().path(), u"/home/pedido/"_qs);
        QVERIFY(selected(u"Pedidos"_qs));
        QVERIFY(visibleItem(m_shell.window(), u"drawerContent"_qs));
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        QTRY_COMPARE(drawer()->width(), 0.0);
    }

    // The key map opens from its entry and from F1, and leaves for the board through the drawer
    // or by Esc; F11 keeps working over it.
    void keyMapScreen() {
        QVERIFY(open());
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Atalhos do teclado"_qs));
        QTRY_COMPARE(m_shell.router().path(), u"/home/atalhos/"_qs);
        QVERIFY(m_shell.waitForVisible(u"atalhosTecladoPage"_qs));
        QVERIFY(selected(u"Atalhos do teclado"_qs));
        QVERIFY(
            visibleText(m_shell.window(), u"Avança o pedido selecionado (Preparar, Finalizar)"_qs));
        QVERIFY(m_shell.keepPicture(u"atalhos-teclado"_qs));
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Pedidos"_qs));
        QTRY_COMPARE(m_shell.router().path(), u"/home/pedido/"_qs);
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        QTRY_COMPARE(drawer()->width(), 0.0);

        QTest::keyClick(m_shell.window(), Qt::Key_F1);
        QTRY_COMPARE(m_shell.router().path(), u"/home/atalhos/"_qs);
        QVERIFY(m_shell.waitForVisible(u"atalhosTecladoPage"_qs));
        const int telaCheia = m_shell.windowService().requests.size();
        QTest::keyClick(m_shell.window(), Qt::Key_F11);
        QCOMPARE(m_shell.windowService().requests.size(), telaCheia + 1);
        QTest::keyClick(m_shell.window(), Qt::Key_Escape);
        QTRY_COMPARE(m_shell.router().path(), u"/home/pedido/"_qs);
        QVERIFY(open());
        QTRY_VERIFY(selected(u"Pedidos"_qs));
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        QTRY_COMPARE(drawer()->width(), 0.0);
    }

    // Leaving the configuration screen with typed, unsaved values asks first.
    void leavingUnsavedChangesAsks_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("formChanged");
        QTest::newRow("declined") << u"cancelButton"_qs << u"/home/configuracao/"_qs << true;
        QTest::newRow("confirmed") << u"confirmButton"_qs << u"/home/pedido/"_qs << false;
    }
    void leavingUnsavedChangesAsks() {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(bool, formChanged);
        QVERIFY(open());
        if (m_shell.router().path() != u"/home/configuracao/"_qs) {
            QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Configurações"_qs));
            QTRY_COMPARE(m_shell.router().path(), u"/home/configuracao/"_qs);
        }
        QVERIFY(m_shell.click(u"configuracaoPage"_qs, u"porta"_qs));
        m_shell.type(u"1"_qs);
        auto *home = qvariant_cast<HomeController *>(
            visibleItem(m_shell.window(), u"configuracaoPage"_qs)->property("homeController"));
        QVERIFY(home);
        QCOMPARE(home->formChanged(), true);
        const QString typed =
            visibleItem(m_shell.window(), u"porta"_qs)->property("text").toString();

        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"drawerItem_Pedidos"_qs));
        QVERIFY(m_shell.waitForVisible(button));
        QVERIFY(visibleText(m_shell.window(), u"Deseja sair sem salvar as alterações?"_qs));
        QVERIFY(m_shell.click({}, button));

        QTRY_COMPARE(m_shell.router().path(), path);
        QVERIFY(m_shell.waitForVisible(u"homeDrawer"_qs));
        QCOMPARE(home->formChanged(), formChanged);
        if (formChanged) {
            // Still on the screen, with what was typed.
            QCOMPARE(visibleItem(m_shell.window(), u"porta"_qs)->property("text").toString(),
                     typed);
            QVERIFY(selected(u"Configurações"_qs));
        } else {
            QVERIFY(selected(u"Pedidos"_qs));
        }
        QVERIFY(m_shell.click(u"homeDrawer"_qs, u"fecharDrawer"_qs));
        QTRY_COMPARE(drawer()->width(), 0.0);
    }
};

QTEST_MAIN(TstDrawerPage)
#include "tst_drawer_page.moc"
