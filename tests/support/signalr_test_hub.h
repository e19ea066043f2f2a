#pragma once

#include "http_test_server.h"

#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebSocket>
#include <memory>
#include <vector>

// One record of the JSON hub protocol: the message and its separator.
constexpr QChar signalRSeparator(0x1e);
QString signalRRecord(const QJsonObject &message);

// A SignalR hub for tests (JSON hub protocol over WebSockets), on 127.0.0.1 with a random port.
// It answers negotiate on every path ending in "/negotiate", accepts the WebSocket of a connection
// it negotiated (query "id", once), does the handshake and records every request and record. The
// test then sends invocations, pings and Close messages to the connected clients, closes or drops
// their sockets, or refuses new connections.
class SignalRTestHub : public QObject {
    Q_OBJECT
public:
    explicit SignalRTestHub(QObject *parent = nullptr);
    ~SignalRTestHub() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString &path = QStringLiteral("/hub")) const;

    // How negotiate answers, the first that applies: held for ever (the client's time-out ends
    // it); 503 while refusing; the given status with an empty body; {"error"}; a redirect to `url`
    // with `accessToken` (for the next `times` negotiations); otherwise a new connection
    // ("conn-N", token "token-N"), offering WebSockets unless told not to.
    void setAnswerNegotiate(bool answer) { m_answerNegotiate = answer; }
    // Also refuses every WebSocket upgrade.
    void setRefuseConnections(bool refuse) { m_refuse = refuse; }
    void setNegotiateStatus(int status) { m_negotiateStatus = status; }
    void setNegotiateError(const QString &error) { m_negotiateError = error; }
    void setRedirect(const QString &url, const QString &accessToken, int times = 1);
    void setOfferWebSockets(bool offer) { m_offerWebSockets = offer; }
    // Version 0 sends no connection token: the client uses the connection id instead.
    void setNegotiateVersion(int version) { m_negotiateVersion = version; }

    // The frame that answers a handshake request ("{}" + separator unless told otherwise); empty:
    // never answered. After an answer with an error the hub closes the socket, as a real one does.
    void setHandshakeAnswer(const QString &frame) { m_handshakeAnswer = frame; }

    const QList<RecordedRequest> &negotiations() const { return m_negotiations; }
    // Every WebSocket upgrade request, accepted or not.
    const QList<RecordedRequest> &upgrades() const { return m_upgrades; }
    // WebSocket connections accepted so far.
    int connectionCount() const { return int(m_connections.size()); }
    // Open connections whose handshake is done.
    int openConnections() const;
    // Handshake requests, then every later record from the clients in order of arrival; both
    // without the record separator.
    const QStringList &handshakes() const { return m_handshakes; }
    const QStringList &received() const { return m_received; }

    // To every open connection whose handshake is done.
    void sendInvocation(const QString &target, const QJsonArray &arguments,
                        const QString &invocationId = QString());
    void sendPing();
    // A null error sends no "error" field.
    void sendClose(const QString &error = QString(), bool allowReconnect = false);
    void sendFrame(const QString &frame);
    void closeConnections(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal);
    // Ends the TCP connections without a WebSocket close.
    void dropConnections();

    // Runs the event loop until `count` connections are open, or 5 seconds pass.
    bool waitForOpenConnections(int count);

    // Called by the upgrade route for every request: records an upgrade and says whether to
    // accept it.
    bool acceptUpgrade(const QHttpServerRequest &request);

signals:
    // A client's handshake is done.
    void clientConnected();

private:
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        bool handshakeDone = false;
    };

    void answer(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void negotiate(const RecordedRequest &request, QHttpServerResponder &&responder);
    void takeConnections();
    void receive(QWebSocket *socket, const QString &text);
    void sendToAll(const QString &frame);

    QHttpServer m_server;
    quint16 m_port = 0;
    bool m_answerNegotiate = true;
    bool m_refuse = false;
    int m_negotiateStatus = 200;
    QString m_negotiateError;
    QString m_redirectUrl;
    QString m_redirectToken;
    int m_redirects = 0;
    bool m_offerWebSockets = true;
    int m_negotiateVersion = 1;
    QString m_handshakeAnswer = QStringLiteral("{}\x1e");

    int m_issued = 0;
    QStringList m_tokens; // negotiated, not used yet
    QList<RecordedRequest> m_negotiations;
    QList<RecordedRequest> m_upgrades;
    QStringList m_handshakes;
    QStringList m_received;
    // Destroyed before the server.
    std::vector<Connection> m_connections;
    std::vector<QHttpServerResponder> m_held;
};
