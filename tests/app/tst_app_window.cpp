#include "app/shared/widgets/dialog_service.h"
#include "shell_fixture.h"

#include <QTest>

// F11 on the application window as the program sets it up: the key reaches the window through
// the platform, the window service switches the real window.
class TstAppWindow : public QObject {
    Q_OBJECT

    ShellWindow m_shell;

    bool fullScreen() const { return m_shell.window()->visibility() == QWindow::FullScreen; }
    bool hintShown() const {
        QQuickItem *toast = visibleItem(m_shell.window(), u"toast"_qs);
        return toast && toast->property("text").toString() == DialogService::fullScreenHint;
    }
    // Where the page shown sits in the window.
    QRectF pageArea() const {
        QQuickItem *outlet = visibleItem(m_shell.window(), u"rootOutlet"_qs);
        auto *page = outlet ? outlet->property("currentPage").value<QQuickItem *>() : nullptr;
        return page ? page->mapRectToScene(page->boundingRect()) : QRectF();
    }
    QRectF windowArea() const { return QRectF(QPointF(), m_shell.window()->size()); }
    // What keyClick sends for a press, repeated or not.
    void pressF11(bool autoRepeat = false) const {
        QTest::simulateEvent(m_shell.window(), true, Qt::Key_F11, Qt::NoModifier, QString(),
                             autoRepeat);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_shell.start());
        await(m_shell.router().navigate(u"/"_qs));
        // As the splash screen does at start.
        m_shell.windowService().setFullScreen(true);
        QTRY_VERIFY(fullScreen());
        QTRY_COMPARE(pageArea(), windowArea());
    }

    // Off without a hint, back on with it; the window gets its size back in between.
    void f11TogglesFullScreen() {
        const QSize normal(1280, 800);
        QTest::keyClick(m_shell.window(), Qt::Key_F11);
        QTRY_VERIFY(!fullScreen());
        QCOMPARE(m_shell.windowService().requests, (QList<bool>{true, false}));
        QTRY_COMPARE(m_shell.window()->size(), normal);
        QTRY_COMPARE(pageArea(), windowArea());
        QVERIFY(!hintShown());

        QTest::keyClick(m_shell.window(), Qt::Key_F11);
        QTRY_VERIFY(fullScreen());
        QCOMPARE(m_shell.windowService().requests, (QList<bool>{true, false, true}));
        QTRY_VERIFY(hintShown());
        QTRY_COMPARE(pageArea(), windowArea());
        QTRY_COMPARE(visibleItem(m_shell.window(), u"toast"_qs)->opacity(), 1.0);
        QVERIFY(m_shell.keepPicture(u"tela-cheia"_qs));
    }

    // Holding the key down repeats presses: only the first counts.
    void heldKeyTogglesOnce() {
        m_shell.windowService().requests.clear();
        pressF11();
        pressF11(true);
        pressF11(true);
        QTest::keyRelease(m_shell.window(), Qt::Key_F11);
        QCOMPARE(m_shell.windowService().requests, QList<bool>{false});
        QTRY_VERIFY(!fullScreen());
        QTest::keyClick(m_shell.window(), Qt::Key_F11);
        QTRY_VERIFY(fullScreen());
    }
};

QTEST_MAIN(TstAppWindow)
#include "tst_app_window.moc"
