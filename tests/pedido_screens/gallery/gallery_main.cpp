// Shows the order board with sample orders in every status and, with --show detalhes or
// --show finalizado, the item details dialog or the finished-order screen: for eyeballing and
// screenshots under Xvfb. Not a test.
#include "rotas_teste.h"

#include "app/app_controller.h"
#include "app/framework/router.h"
#include "gallery_main.h"

#include <QtQml/qqmlextensionplugin.h>

// Where the gallery's QML lies in the checkout.
extern const char diretorioGaleria[];

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(PedidoScreensTestPlugin)

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    AppController appController(nullptr);
    Router router(std::make_shared<RotasTeste::RaizModule>());
    return runGallery(app, QString::fromUtf8(diretorioGaleria) + QLatin1String("/Gallery.qml"));
}
