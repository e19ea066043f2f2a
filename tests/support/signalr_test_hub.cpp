/*
 * Plays the server side of a SignalR connection: negotiate issues a token, the WebSocket upgrade
 * spends it, and the first record on the socket is taken as the handshake. Accepted sockets are
 * collected by takeConnections, and their text goes through receive into the recorded lists.
 * Entries stay in m_connections after their sockets close, so sending, closing and openConnections
 * check the socket state each time. Requests and frames arrive only while the event loop runs.
 */
#include "signalr_test_hub.h"

#include <QHostAddress>
#include <QHttpServerRouterRule>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTest>

QString signalRRecord(const QJsonObject &message) {
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)) +
           signalRSeparator;
}

SignalRTestHub::SignalRTestHub(QObject *parent) : QObject(parent) {
    // The upgrade proceeds once the route has run; it writes nothing.
    m_server.route<UpgradeRule<SignalRTestHub>>(
        QStringLiteral("/"), this, [](const QHttpServerRequest &, QHttpServerResponder &&) {});
    // Requests that match no route land here, so negotiate can be recognised by the end of its
    // path, whatever comes before it.
    m_server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            answer(request, std::move(responder));
        });
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this,
            &SignalRTestHub::takeConnections);
    // Port 0 lets the system pick a free port; listen gives 0 on failure, which isListening
    // reports as false.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

SignalRTestHub::~SignalRTestHub() {
    // The sockets outlive this body, as members are destroyed after it. Cutting their signals
    // first keeps receive from being called on a hub that is being destroyed.
    for (const Connection &connection : m_connections)
        connection.socket->disconnect(this);
}

QString SignalRTestHub::url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

void SignalRTestHub::setRedirect(const QString &url, const QString &accessToken, int times) {
    m_redirectUrl = url;
    m_redirectToken = accessToken;
    m_redirects = times;
}

int SignalRTestHub::openConnections() const {
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(), [](const auto &c) {
        return c.handshakeDone && c.socket->state() == QAbstractSocket::ConnectedState;
    }));
}

// Requests without a websocket upgrade header are turned away unrecorded. While the hub refuses
// connections the token is not used up, because m_refuse is tested before removeOne.
bool SignalRTestHub::acceptUpgrade(const QHttpServerRequest &request) {
    if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) != 0)
        return false;
    RecordedRequest upgrade = RecordedRequest::from(request);
    const QString token = upgrade.query.queryItemValue(QStringLiteral("id"));
    m_upgrades.append(std::move(upgrade));
    // A connection token is good for one connection.
    return !m_refuse && m_tokens.removeOne(token);
}

void SignalRTestHub::answer(const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    const RecordedRequest received = RecordedRequest::from(request);
    if (received.method == "POST" && received.path.endsWith(QStringLiteral("/negotiate"))) {
        m_negotiations.append(received);
        negotiate(received, std::move(responder));
        return;
    }
    responder.write(QHttpServerResponder::StatusCode::NotFound);
}

void SignalRTestHub::negotiate(const RecordedRequest &, QHttpServerResponder &&responder) {
    if (!m_answerNegotiate) {
        // Holding the responder keeps the request pending. Nothing takes it out again, so turning
        // answers back on affects only later negotiations.
        m_held.push_back(std::move(responder));
        return;
    }
    if (m_refuse || m_negotiateStatus != 200) {
        responder.write(QHttpServerResponder::StatusCode(m_refuse ? 503 : m_negotiateStatus));
        return;
    }
    QJsonObject body;
    if (!m_negotiateError.isEmpty()) {
        body.insert(QStringLiteral("error"), m_negotiateError);
    } else if (m_redirects > 0) {
        // With times at 2, two negotiations are redirected and the third falls through to a new
        // connection.
        --m_redirects;
        body.insert(QStringLiteral("url"), m_redirectUrl);
        body.insert(QStringLiteral("accessToken"), m_redirectToken);
    } else {
        ++m_issued;
        const QString id = QStringLiteral("conn-%1").arg(m_issued);
        // In version 1 the first negotiation gets conn-1 and token-1. Version 0 has no separate
        // token, so conn-1 itself is stored and is what the upgrade must bring as its id.
        const QString token =
            m_negotiateVersion >= 1 ? QStringLiteral("token-%1").arg(m_issued) : id;
        m_tokens << token;
        QJsonArray transports;
        if (m_offerWebSockets)
            transports.append(QJsonObject{
                {QStringLiteral("transport"), QStringLiteral("WebSockets")},
                {QStringLiteral("transferFormats"),
                 QJsonArray{QStringLiteral("Text"), QStringLiteral("Binary")}},
            });
        transports.append(QJsonObject{
            {QStringLiteral("transport"), QStringLiteral("LongPolling")},
            {QStringLiteral("transferFormats"),
             QJsonArray{QStringLiteral("Text"), QStringLiteral("Binary")}},
        });
        body.insert(QStringLiteral("connectionId"), id);
        if (m_negotiateVersion >= 1)
            body.insert(QStringLiteral("connectionToken"), token);
        body.insert(QStringLiteral("negotiateVersion"), m_negotiateVersion);
        body.insert(QStringLiteral("availableTransports"), transports);
    }
    responder.write(QJsonDocument(body));
}

void SignalRTestHub::takeConnections() {
    while (m_server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server.nextPendingWebSocketConnection();
        // The raw pointer stays valid for the lambda: moving the unique_ptr into the vector, or
        // growing the vector, does not move the socket itself.
        QWebSocket *raw = socket.get();
        connect(raw, &QWebSocket::textMessageReceived, this,
                [this, raw](const QString &text) { receive(raw, text); });
        m_connections.push_back(Connection{std::move(socket)});
    }
}

void SignalRTestHub::receive(QWebSocket *socket, const QString &text) {
    const auto connection =
        std::find_if(m_connections.begin(), m_connections.end(),
                     [socket](const auto &c) { return c.socket.get() == socket; });
    if (connection == m_connections.end())
        return;
    // Two whole records, A and B, split into A, B and an empty piece. If B lacks its separator,
    // the last piece is B, and it is still kept as a record.
    QStringList records = text.split(signalRSeparator);
    // The text after the last separator: empty unless a record was cut.
    const QString rest = records.takeLast();
    if (!rest.isEmpty())
        records << rest;
    if (!connection->handshakeDone) {
        if (records.isEmpty())
            return;
        m_handshakes << records.takeFirst();
        // Without an answer handshakeDone stays false, so the first record of the next message is
        // filed as a handshake too, and the others in this one are not recorded.
        if (m_handshakeAnswer.isEmpty())
            return;
        socket->sendTextMessage(m_handshakeAnswer);
        // Only the first record of the answer is examined for an error, so further records can
        // follow it in the same frame.
        const QJsonObject answer =
            QJsonDocument::fromJson(m_handshakeAnswer.section(signalRSeparator, 0, 0).toUtf8())
                .object();
        if (answer.contains(QStringLiteral("error"))) {
            socket->close();
            return;
        }
        // Set before the signal, so a slot can send to this client at once.
        connection->handshakeDone = true;
        emit clientConnected();
    }
    m_received << records;
}

void SignalRTestHub::sendToAll(const QString &frame) {
    for (const Connection &connection : m_connections) {
        if (connection.handshakeDone &&
            connection.socket->state() == QAbstractSocket::ConnectedState)
            connection.socket->sendTextMessage(frame);
    }
}

void SignalRTestHub::sendInvocation(const QString &target, const QJsonArray &arguments,
                                    const QString &invocationId) {
    QJsonObject message{
        {QStringLiteral("type"), 1},
        {QStringLiteral("target"), target},
        {QStringLiteral("arguments"), arguments},
    };
    if (!invocationId.isNull())
        message.insert(QStringLiteral("invocationId"), invocationId);
    sendToAll(signalRRecord(message));
}

void SignalRTestHub::sendPing() {
    sendToAll(signalRRecord(QJsonObject{{QStringLiteral("type"), 6}}));
}

void SignalRTestHub::sendClose(const QString &error, bool allowReconnect) {
    QJsonObject message{{QStringLiteral("type"), 7}};
    if (!error.isNull())
        message.insert(QStringLiteral("error"), error);
    if (allowReconnect)
        message.insert(QStringLiteral("allowReconnect"), true);
    sendToAll(signalRRecord(message));
}

// The text goes out as given, with no separator added, so a test can send a cut record or several
// in one frame.
void SignalRTestHub::sendFrame(const QString &frame) {
    sendToAll(frame);
}

void SignalRTestHub::closeConnections(QWebSocketProtocol::CloseCode code) {
    // Sockets still waiting for their handshake are closed too, unlike in sendToAll, which skips
    // them.
    for (const Connection &connection : m_connections) {
        if (connection.socket->state() == QAbstractSocket::ConnectedState)
            connection.socket->close(code);
    }
}

void SignalRTestHub::dropConnections() {
    for (const Connection &connection : m_connections) {
        if (connection.socket->state() == QAbstractSocket::ConnectedState)
            connection.socket->abort();
    }
}

bool SignalRTestHub::waitForOpenConnections(int count) {
    return QTest::qWaitFor([&] { return openConnections() >= count; }, 5000);
}
