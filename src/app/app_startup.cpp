#include "app_startup.h"

#include "utils/core/error_handler.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>

namespace {
// Fonts fetched by the setup script; without them Qt picks a system sans font and the filled icon
// set installed by the system package.
void loadFonts() {
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.woff")})) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qWarning().noquote() << "Fonte não carregada:" << file;
    }
    QFont font(QStringLiteral("Poppins"));
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
}
} // namespace

int AppStartup::run(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavrik"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrik"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TAVRIK_VERSION));
    QGuiApplication::setWindowIcon(
        QIcon(QStringLiteral(":/assets/icons/ic_launcher_foreground.png")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    loadFonts();

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject *object, const QUrl &) {
            if (!object)
                QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tavrik/Main.qml")));
    return QGuiApplication::exec();
}
