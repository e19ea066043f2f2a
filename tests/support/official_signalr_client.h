#pragma once

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

// Node and the official JavaScript SignalR client, which scripts/setup installs into
// <source>/.cache/signalr-js. `erro` says what is missing; empty when both are there.
struct OfficialSignalRClient {
    QString node;
    QString modules;
    QString erro;
};

inline OfficialSignalRClient officialSignalRClient(const QString &sourceDir) {
    OfficialSignalRClient client{QStandardPaths::findExecutable(QStringLiteral("node")),
                                 sourceDir + QStringLiteral("/.cache/signalr-js/node_modules"),
                                 {}};
    if (client.node.isEmpty())
        client.erro =
            QStringLiteral("node was not found: install the nodejs package (scripts/setup).");
    else if (!QFileInfo::exists(client.modules +
                                QStringLiteral("/@microsoft/signalr/package.json")))
        client.erro = QStringLiteral("The official SignalR client is missing from %1: run "
                                     "scripts/setup.")
                          .arg(client.modules);
    return client;
}
