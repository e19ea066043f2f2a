/*
 * Drives a Router and a QML window holding a RouterOutlet through navigations, and checks which
 * page each outlet shows, how deep its stack is and whether earlier pages live on or are
 * destroyed. Every test starts from the pairing, router and engine that init() builds anew, and
 * cleanup() takes them down in a fixed order. Tests navigate through the router or invoke a method
 * of a page, then poll with the QTRY macros, which run the event loop until the outlets have
 * caught up. Pages and outlets are reached only as generic objects, by object name and property.
 */
#include "sample_app.h"
#include "test_utils.h"

#include "app/framework/router.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

// Plugins linked statically must be imported by name, or the QML engine cannot load their modules.
Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)

namespace {
// A null outlet, or a property holding no item, gives null, so a polling test can call this before
// the page exists.
QQuickItem *currentPage(const QObject *outlet) {
    return outlet ? outlet->property("currentPage").value<QQuickItem *>() : nullptr;
}

// Null gives an empty name, which matches no expected page, so a QTRY_COMPARE keeps waiting
// instead of dereferencing null.
QString nameOf(const QObject *object) {
    return object ? object->objectName() : QString();
}
} // namespace

class RouterOutletTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outletsShowPageAndChild();
    void childrenReplaceEachOtherInsideHome();
    void pushKeepsBoardBeneathAndPopReturnsToIt();
    void settingsOnErrorReplacesHome();
    void pageNavigatingAsItStarts();
    void unpairedLandsOnPairingPage();

private:
    QObject *windowOutlet() const {
        return m_engine->rootObjects().value(0)->findChild<QObject *>(
            QStringLiteral("windowOutlet"));
    }
    // Looked up again on each call, through whatever page the window shows now: null until a page
    // with an inner outlet is there, and never a pointer kept from a replaced home.
    QObject *innerOutlet() const {
        QQuickItem *home = currentPage(windowOutlet());
        return home ? home->findChild<QObject *>(QStringLiteral("innerOutlet")) : nullptr;
    }
    // The board, inside the home page, ready.
    void openBoard();

    // Created in init() and deleted by hand in cleanup(), after the router and engine that work
    // with it.
    Pairing *m_pairing = nullptr;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

void RouterOutletTest::initTestCase() {
    // The board's controller as the test pages name its type.
    qmlRegisterUncreatableType<PedidoControllerDouble>(
        "FrameworkTestDoubles", 1, 0, "PedidoControllerDouble", QStringLiteral("Do módulo"));
}

void RouterOutletTest::init() {
    // Any QML warning is a fault of the outlet or of the pages it builds.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
    // Counts start afresh for each test; pageNavigatingAsItStarts() relies on this to expect
    // exactly one controller.
    Census::reset();
    m_pairing = new Pairing;
    m_pairing->paired = true;
    // Before the engine: QML's Router is this one.
    m_router = std::make_unique<Router>(std::make_shared<AppModule>(m_pairing));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Tavrik

        Window {
            width: 640
            height: 480
            visible: true

            RouterOutlet {
                objectName: "windowOutlet"
                anchors.fill: parent
            }
        }
    )");
    QVERIFY(windowOutlet());
}

void RouterOutletTest::cleanup() {
    // The engine goes first, so the window and its pages are destroyed while the router they use
    // still exists.
    m_engine.reset();
    m_router.reset();
    // Objects released with deleteLater() wait for an event loop; they are flushed here so that
    // none outlives the pairing deleted next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_pairing;
}

void RouterOutletTest::openBoard() {
    await(m_router->navigate(QStringLiteral("/home/pedido/")));
    // The home page has to be awaited first, because the inner outlet is found through it.
    QTRY_COMPARE(nameOf(currentPage(windowOutlet())), QStringLiteral("HomePage"));
    QTRY_COMPARE(nameOf(currentPage(innerOutlet())), QStringLiteral("PedidoPage"));
}

void RouterOutletTest::outletsShowPageAndChild() {
    openBoard();

    QQuickItem *board = currentPage(innerOutlet());
    const auto *route = board->property("route").value<RouteContext *>();
    QVERIFY(route);
    QCOMPARE(route->path(), QStringLiteral("/home/pedido/"));
    QVERIFY(
        qobject_cast<PedidoControllerDouble *>(board->property("controller").value<QObject *>()));
    QVERIFY(!board->property("semVinculo").value<QObject *>());
    // The window's outlet shows the home page only; the board is inside it.
    QCOMPARE(windowOutlet()->property("depth").toInt(), 1);
    QVERIFY(currentPage(windowOutlet())->isAncestorOf(board));
    // The board's route fades in.
    QCOMPARE(innerOutlet()->property("_duration").toInt(), 200);
}

void RouterOutletTest::childrenReplaceEachOtherInsideHome() {
    openBoard();
    // A QPointer turns null when its object is destroyed, which lets the test tell a kept page
    // from a replaced one.
    const QPointer<QQuickItem> home = currentPage(windowOutlet());
    const QPointer<QQuickItem> board = currentPage(innerOutlet());

    QMetaObject::invokeMethod(home, "openSettings");

    QTRY_COMPARE(nameOf(currentPage(innerOutlet())), QStringLiteral("ConfiguracaoPage"));
    QCOMPARE(m_router->path(), QStringLiteral("/home/configuracao/"));
    QCOMPARE(currentPage(windowOutlet()), home.data());
    // Still 1: the settings took the board's place instead of being stacked on it, as the push in
    // the next test does.
    QCOMPARE(innerOutlet()->property("depth").toInt(), 1);
    QCOMPARE(currentPage(innerOutlet())->property("routerBack"), QVariant(QString()));
    QTRY_VERIFY(board.isNull());
}

void RouterOutletTest::pushKeepsBoardBeneathAndPopReturnsToIt() {
    openBoard();
    const QPointer<QQuickItem> board = currentPage(innerOutlet());

    QMetaObject::invokeMethod(board, "finishOrder");

    QTRY_COMPARE(nameOf(currentPage(innerOutlet())), QStringLiteral("PedidoFinalizadoPage"));
    QCOMPARE(innerOutlet()->property("depth").toInt(), 2);
    QVERIFY(!board.isNull());

    QMetaObject::invokeMethod(currentPage(innerOutlet()), "done");

    QTRY_COMPARE(innerOutlet()->property("depth").toInt(), 1);
    // The very same item as before the push, not a new page of the same name.
    QCOMPARE(currentPage(innerOutlet()), board.data());
    QTRY_COMPARE(board->property("finishedResult"), QVariant(QStringLiteral("feito")));
}

void RouterOutletTest::settingsOnErrorReplacesHome() {
    openBoard();
    const QPointer<QQuickItem> home = currentPage(windowOutlet());

    await(m_router->navigate(QStringLiteral("../config_error/"),
                             {{QStringLiteral("routerBack"), QStringLiteral("/")}}));

    QTRY_COMPARE(nameOf(currentPage(windowOutlet())), QStringLiteral("ConfiguracaoPage"));
    // The argument given to navigate() arrives as a page property; the settings opened inside home
    // have an empty one instead.
    QCOMPARE(currentPage(windowOutlet())->property("routerBack"), QVariant(QStringLiteral("/")));
    QTRY_VERIFY(home.isNull());
    QCOMPARE(windowOutlet()->property("depth").toInt(), 1);
}

void RouterOutletTest::pageNavigatingAsItStarts() {
    await(m_router->navigate(QStringLiteral("/")));
    QTRY_COMPARE(nameOf(currentPage(windowOutlet())), QStringLiteral("SplashPage"));

    // The argument makes the home page navigate on to the board while it is itself being shown, so
    // the path ends at "/home/pedido/" though "/home/" was asked for.
    await(m_router->navigate(QStringLiteral("/home/"), {{QStringLiteral("openBoard"), true}}));

    QTRY_COMPARE(nameOf(currentPage(innerOutlet())), QStringLiteral("PedidoPage"));
    QCOMPARE(m_router->path(), QStringLiteral("/home/pedido/"));
    QCOMPARE(windowOutlet()->property("depth").toInt(), 1);
    QCOMPARE(innerOutlet()->property("depth").toInt(), 1);
    // One controller shows that the nested navigation did not build the board twice.
    QCOMPARE(Census::instance().created.value(QStringLiteral("PedidoController")), 1);
}

void RouterOutletTest::unpairedLandsOnPairingPage() {
    // Changed before the first navigation, on the object the router's module already holds; the
    // address that opens the board in openBoard() now leads to pairing.
    m_pairing->paired = false;

    await(m_router->navigate(QStringLiteral("/home/pedido/")));

    // Declared by type name in its QML module.
    QTRY_COMPARE(nameOf(currentPage(windowOutlet())), QStringLiteral("VinculacaoPage"));
}

QTEST_MAIN(RouterOutletTest)
#include "tst_router_outlet.moc"
