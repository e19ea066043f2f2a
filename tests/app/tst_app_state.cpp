#include "app/app_controller.h"
#include "app/modules/home/home_controller.h"
#include "app/modules/home/home_drawer_controller.h"
#include "app/shared/classes/shortcut_manager_custom.h"
#include "app/shared/classes/window_service.h"
#include "app/shared/status_conexao_enum.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// Keeps the requests in order and switches nothing, so a test can check both how many were made
// and their values.
struct RecordingWindow : WindowService {
    QList<bool> requests;
    void setFullScreen(bool fullScreen) override { requests << fullScreen; }
};
} // namespace

class TstAppState : public QObject {
    Q_OBJECT
private slots:
    void reservesItsBindings() {
        AppController app(nullptr);
        QVERIFY(bindingsReserved(&app));
        HomeDrawerController drawer;
        for (HomeDrawerItem *item : drawer.itens())
            QVERIFY(bindingsReserved(item));
    }

    void drawerStates() {
        AppController app(nullptr);
        QCOMPARE(app.drawerOpened(), false);
        QCOMPARE(app.mostrarConteudoDrawer(), false);

        app.setDrawerOpened(true);
        QCOMPARE(app.mostrarConteudoDrawer(), false); // opening never shows the content
        app.setMostrarConteudoDrawer(true);

        QSignalSpy opened(&app, &AppController::drawerOpenedChanged);
        QSignalSpy content(&app, &AppController::mostrarConteudoDrawerChanged);
        app.setDrawerOpened(false);
        QCOMPARE(app.drawerOpened(), false);
        QCOMPARE(app.mostrarConteudoDrawer(), false);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(content.size(), 1);
    }

    void statusConexaoEnum_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color");
        QTest::newRow("conectado") << 0 << u"Conectado"_qs << u"#4caf50"_qs;
        QTest::newRow("desconectado") << 1 << u"Desconectado"_qs << u"#f44336"_qs;
        QTest::newRow("conectando") << 2 << u"Conectando..."_qs << u"#e99a01"_qs;
    }
    void statusConexaoEnum() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QString, color);
        const auto status = StatusConexaoEnum::getByValue(value);
        QCOMPARE(StatusConexaoEnum::descricao(status), text);
        // QColor::name() gives lower-case "#rrggbb", which is why the table spells its colours
        // that way.
        QCOMPARE(StatusConexaoEnum::cor(status).name(), color);
    }
    void statusConexaoEnumUnknown() {
        // The known values are 0 to 2, so 3 is the first one past the end.
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, StatusConexaoEnum::getByValue(3));
    }

    void f11Toggles() {
        RecordingWindow window;
        QStringList toasts;
        ShortcutManagerCustom shortcuts(&window, [&](const QString &t) { toasts << t; });
        // The manager starts out assuming full screen, so the first press asks for a normal
        // window.
        QCOMPARE(shortcuts.telaCheia(), true);

        QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QCOMPARE(shortcuts.handleKeypress(&press), false); // never consumed
        QCOMPARE(window.requests, QList<bool>{false});
        // Leaving full screen gives no hint; only entering it does, as the second press shows.
        QVERIFY(toasts.isEmpty());

        QCOMPARE(shortcuts.handleKeypress(&press), false);
        // The extra parentheses keep the comma inside the list from splitting the macro's
        // arguments.
        QCOMPARE(window.requests, (QList<bool>{false, true}));
        QCOMPARE(toasts, QStringList{u"Pressione F11 para sair do modo tela cheia"_qs});
    }

    void f11IgnoresRepeatsReleasesAndOtherKeys() {
        RecordingWindow window;
        // No toast callback is supplied, as none of these events should get far enough to need
        // one.
        ShortcutManagerCustom shortcuts(&window, {});
        // The last argument marks the event as an auto-repeat, the sort a held key produces.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        for (QKeyEvent *event : {&repeat, &release, &other})
            QCOMPARE(shortcuts.handleKeypress(event), false);
        QVERIFY(window.requests.isEmpty());
        // Besides making no request, the ignored events must leave the manager's own flag
        // unchanged, or the next real press would go the wrong way.
        QCOMPARE(shortcuts.telaCheia(), true);
    }
};

QTEST_MAIN(TstAppState)
#include "tst_app_state.moc"
