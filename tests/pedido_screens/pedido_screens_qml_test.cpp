#include "rotas_teste.h"

#include "app/app_controller.h"
#include "app/framework/router.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(PedidoScreensTestPlugin)

// The screens are drawn with the application's style, with the application state and a router
// over the routes around the board.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        m_app = std::make_unique<AppController>(nullptr);
        m_router = std::make_unique<Router>(std::make_shared<RotasTeste::RaizModule>());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() {
        m_router.reset();
        m_app.reset();
    }

private:
    std::unique_ptr<AppController> m_app;
    std::unique_ptr<Router> m_router;
};

QUICK_TEST_MAIN_WITH_SETUP(pedido_screens_qml_test, Setup)
#include "pedido_screens_qml_test.moc"
