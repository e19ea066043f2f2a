// Shows every shared widget and, with --show <dialog>, opens one dialog: for eyeballing and
// screenshots under Xvfb. Not a test.
#include "gallery_main.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    return runGallery(app, QStringLiteral(GALLERY_DIR "/Gallery.qml"));
}
