/*
 * Imports the static QML plugins into the executable, then leaves the run to AppStartup.
 */
#include "app/app_startup.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)

int main(int argc, char *argv[]) {
    return AppStartup::run(argc, argv);
}
