// Shows every shared widget and, with --show <dialog>, opens one dialog: for eyeballing and
// screenshots under Xvfb. Not a test.
#include "gallery_main.h"

#include <QtQml/qqmlextensionplugin.h>

// Where the gallery's QML lies in the checkout.
extern const char diretorioGaleria[];

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    return runGallery(app, QString::fromUtf8(diretorioGaleria) + QLatin1String("/Gallery.qml"));
}
