#include "shell_fixture.h"

#include <QTest>

// The home screen's load error as the user meets it: the message, retry, and the way out to the
// configuration screen. Each state is also kept as a picture in "artefatos" beside the test.
class TstHomePage : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

private slots:
    void initTestCase() {
        QVERIFY(m_shell.start());
        await(m_shell.pairing().saveOrUpdate(cantinaComServidorLocal()));
        m_shell.pairing().getFirstFailure = u"Não foi possível ler o banco de dados local."_qs;
    }

    // One visit as a cook would make it: the error, the way out to the configuration screen and
    // back, then a retry that works.
    void loadErrorSettingsAndRetry() {
        Router &router = m_shell.router();
        QQuickWindow *window = m_shell.window();
        await(router.navigate(u"/home/"_qs));
        QTRY_VERIFY(visibleItem(window, u"erroHome"_qs));
        QCOMPARE(router.path(), u"/home/pedido/"_qs);
        auto *erro = visibleItem(window, u"erroHome"_qs);
        QVERIFY(visibleItem(erro, u"retryButton"_qs));
        QVERIFY(visibleItem(erro, u"settingsButton"_qs));
        // Neither the drawer nor the board shows behind the error.
        QVERIFY(!visibleItem(window, u"homeDrawer"_qs));
        QTRY_VERIFY(outletsIdle(window->contentItem()));
        QVERIFY(m_shell.keepPicture(u"home-erro-carregamento"_qs));

        QVERIFY(m_shell.click(u"erroHome"_qs, u"settingsButton"_qs));
        QTRY_COMPARE(router.path(), u"/home/config_error/"_qs);
        QCOMPARE(router.shown().last()->argument(u"routerBack"_qs).toString(), u"/"_qs);
        QCOMPARE(router.shown().size(), 1); // the home screen is gone, not beneath
        // The configuration screen cannot read the pairing either, and says so.
        QVERIFY(m_shell.waitForVisible(u"okButton"_qs));
        QVERIFY(visibleText(window, u"Ops!"_qs));
        QVERIFY(visibleText(window, u"Não foi possível carregar as configurações.\nErro: "
                                    u"Não foi possível ler o banco de dados local."_qs));
        QVERIFY(m_shell.click({}, u"okButton"_qs));
        QTRY_VERIFY(!visibleItem(window, u"okButton"_qs));

        await(router.navigate(u"/home/"_qs));
        QVERIFY(m_shell.waitForVisible(u"erroHome"_qs));
        m_shell.pairing().getFirstFailure.reset();
        QVERIFY(m_shell.click(u"erroHome"_qs, u"retryButton"_qs));
        QTRY_VERIFY(visibleItem(window, u"homeDrawer"_qs));
        QVERIFY(!visibleItem(window, u"erroHome"_qs));
        QCOMPARE(router.path(), u"/home/pedido/"_qs);
    }
};

QTEST_MAIN(TstHomePage)
#include "tst_home_page.moc"
