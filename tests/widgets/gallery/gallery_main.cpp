// Shows every shared widget and, with --show <dialog>, opens one dialog: for eyeballing and
// screenshots under Xvfb. Not a test.
#include "app/app_startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppStartup::loadFonts();

    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--show"));
    const QString show = at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("show"), show}});
    const qsizetype qml = args.indexOf(QStringLiteral("--qml"));
    engine.load(qml >= 0 && qml + 1 < args.size()
                    ? QUrl::fromLocalFile(args.at(qml + 1))
                    : QUrl::fromLocalFile(QStringLiteral(GALLERY_DIR "/Gallery.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
