#pragma once

// The body of the throwaway galleries: the application's style and fonts, `--show <name>` handed
// to the root QML as `show`, and `--qml <file>` in place of the default page.
#include "app/app_startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

inline int runGallery(const QGuiApplication &app, const QString &defaultQml) {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppStartup::loadFonts();
    const QStringList args = app.arguments();
    const auto option = [&args](const QString &name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString qml = option(QStringLiteral("--qml"));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("show"), option(QStringLiteral("--show"))}});
    engine.load(QUrl::fromLocalFile(qml.isEmpty() ? defaultQml : qml));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
