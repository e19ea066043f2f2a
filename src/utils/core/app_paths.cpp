/*
 * Chooses the settings file and the data folder, both depending on whether installed() finds the
 * packaged example settings beside the program's own folder.
 */
#include "app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

bool installed() {
    if (!QCoreApplication::instance())
        return false;
    return QDir(QCoreApplication::applicationDirPath())
        .exists(QStringLiteral("../share/tavrik/tavrik.example.ini"));
}

QString configFile() {
    const QString fromEnv = qEnvironmentVariable("TAVRIK_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return installed() ? QStringLiteral("/etc/tavrik/tavrik.ini")
                       : QDir::current().filePath(QStringLiteral("tavrik.ini"));
}

QString dataFolder() {
    if (installed()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // An empty result means Qt found no such location; the working directory then serves even
        // an installed program.
        if (!folder.isEmpty())
            return folder;
    }
    return QDir::currentPath();
}

} // namespace AppPaths
