/*
 * Assembles a small application in memory, with two modules, a router and a QML window holding an
 * outlet, and follows one pairing from the typed document to the stored record and the change of
 * route. The module under /vinculacao supplies the page and its handler, while the root module
 * supplies the service that the handler stores through. The database fixture is created first and
 * provides the clock that later releases the navigation.
 */
#include "app/framework/router.h"
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "pairing_fixture.h"

#include "../database/local_database_fixture.h"
#include "../framework/lambda_module.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins have to be imported by name, or the engine cannot find their
// modules.
Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)

using namespace std::chrono_literals;

namespace {
// Null both without an outlet and before a page is shown, so the result can be polled.
QQuickItem *currentPage(const QObject *outlet) {
    return outlet ? outlet->property("currentPage").value<QQuickItem *>() : nullptr;
}
} // namespace

// The pairing screen under the router, wired as the application's pairing module will wire it:
// the route page finds the completion handler in its module, and a pairing stored through it opens
// the root route.
class TstVinculacaoRoutePage : public QObject {
    Q_OBJECT

private slots:
    void testCompanyIsStoredAndTheRootRouteOpens() {
        LocalDatabaseFixture f;
        PairingSettings settings(QStringLiteral("ws://127.0.0.1:1"));
        // Shared with the root module's binding, so the test reads from the very instance the
        // handler writes to.
        auto service = std::make_shared<VinculacaoService>();

        auto pairing = std::make_shared<LambdaModule>(QStringLiteral("VinculacaoModule"));
        pairing->onBinds = [](Binds &binds) {
            // The handler's two dependencies are not bound in this module: the service comes from
            // the root module.
            binds.factory<VinculacaoHandler>(
                construct<VinculacaoConclusaoHandler, IVinculacaoService, Router>);
        };
        pairing->onRoutes = [](RouteBuilder &routes) {
            routes.child(QStringLiteral("/"),
                         PageRef::fromType(QStringLiteral("VinculacaoRoutePage")));
        };
        auto root = std::make_shared<LambdaModule>(QStringLiteral("AppModule"));
        root->onBinds = [service](Binds &binds) { binds.instance<IVinculacaoService>(service); };
        root->onRoutes = [pairing](RouteBuilder &routes) {
            // A bare Item is enough, as the test looks only at the path.
            routes.child(QStringLiteral("/"),
                         PageRef::fromType(QStringLiteral("Item"), QStringLiteral("QtQuick")));
            routes.module(QStringLiteral("/vinculacao"), pairing);
        };
        // Declared before the engine, so the window and its outlet are destroyed while the router
        // still exists.
        Router router(root);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Window
            import Tavrik

            Window {
                width: 1024
                height: 768
                visible: true

                RouterOutlet {
                    objectName: "windowOutlet"
                    anchors.fill: parent
                }
            }
        )");
        QObject *outlet =
            engine.rootObjects().value(0)->findChild<QObject *>(QStringLiteral("windowOutlet"));
        QVERIFY(outlet);

        await(router.navigate(QStringLiteral("/vinculacao/")));
        QTRY_VERIFY(currentPage(outlet));
        QQuickItem *page = currentPage(outlet);
        QVERIFY(page->property("vinculacaoHandler").value<QObject *>());
        QCOMPARE(page->property("title").toString(), QStringLiteral("Tavrik"));
        // The test company's document, which pairs without reaching the service at the address
        // above.
        page->findChild<QObject *>(QStringLiteral("documentoField"))
            ->setProperty("text", QStringLiteral("11.222.333/0001-81"));

        QMetaObject::invokeMethod(page, "vincular");

        auto *controller = page->property("controller").value<QObject *>();
        QTRY_COMPARE(controller->property("etapa").toInt(), 2);
        QTRY_VERIFY(await(service->getFirst()).has_value());
        // The record is already stored while the route is unchanged; leaving the page takes the
        // one second advanced next.
        QCOMPARE(router.path(), QStringLiteral("/vinculacao/"));
        f.clock.advance(1s);
        QTRY_COMPARE(router.path(), QStringLiteral("/"));

        const VinculacaoEntity stored = *await(service->getFirst());
        // Only the document was typed, so these values were filled in on the way to the database.
        QCOMPARE(stored.dadosAplicativo.aplicativo, AplicativoEnum::lojaTeste);
        QCOMPARE(stored.nomeDispositivo, QStringLiteral("Cozinha"));
        QCOMPARE(stored.idPontoImpressao, QStringLiteral("1"));
        QVERIFY(!stored.servidorLocal);
    }
};

// The window and its items need a GUI application, not just a core one.
QTEST_MAIN(TstVinculacaoRoutePage)
#include "tst_vinculacao_route_page.moc"
