// Shows the pairing screen as the application does, for eyeballing and screenshots under Xvfb.
// Not a test. `--etapa 2` connects to a local test service that sends a code; `--erro` submits an
// invalid document; `--falha` points at a closed port so the error dialog opens; `--lento` at a
// server that never answers; `--size WxH` sets the window.
#include "../pairing_fixture.h"
#include "app/app_startup.h"
#include "pairing_test_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTcpServer>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppStartup::loadFonts();

    const QStringList args = app.arguments();
    const bool etapa2 = args.contains(QStringLiteral("--etapa")) &&
                        args.value(args.indexOf(QStringLiteral("--etapa")) + 1) == "2";
    const bool erro = args.contains(QStringLiteral("--erro"));
    const bool falha = args.contains(QStringLiteral("--falha"));
    // Connects to a server that never answers: the button keeps its spinner for 20 seconds.
    const bool lento = args.contains(QStringLiteral("--lento"));
    const qsizetype at = args.indexOf(QStringLiteral("--size"));
    const QStringList size =
        (at >= 0 ? args.value(at + 1) : QStringLiteral("1920x1080")).split('x');

    const QByteArray chave = PairingSettings::chaveAleatoria();
    PairingTestServer server(chave);
    server.setCodigoAoConectar(false);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    PairingSettings settings(falha || lento
                                 ? QStringLiteral("ws://127.0.0.1:%1").arg(probe.serverPort())
                                 : server.baseUrl(),
                             chave);
    if (!lento)
        probe.close();
    QObject::connect(&server, &PairingTestServer::conectado, &server, [&server] {
        server.enviarCodigo(QStringLiteral("482913"),
                            QDateTime::currentDateTime().addSecs(120).toString(Qt::ISODate));
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const QString qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Tavrik
ApplicationWindow {
    visible: true
    width: %1
    height: %2
    VinculacaoRoutePage { id: page; objectName: "page"; anchors.fill: parent }
    DialogHost { anchors.fill: parent }
}
)")
                            .arg(size.value(0), size.value(1));
    engine.loadData(qml.toUtf8());
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *page = engine.rootObjects().first()->findChild<QObject *>(QStringLiteral("page"));
    QObject *field = page->findChild<QObject *>(QStringLiteral("documentoField"));
    QTimer::singleShot(300, page, [=] {
        if (etapa2 || falha || lento) {
            field->setProperty("text", QStringLiteral("529.982.247-25"));
            QMetaObject::invokeMethod(page, "vincular");
        } else if (erro) {
            field->setProperty("text", QStringLiteral("529.982.247-24"));
            QMetaObject::invokeMethod(page, "vincular");
        }
    });
    return QGuiApplication::exec();
}
