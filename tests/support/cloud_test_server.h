#pragma once

#include "http_test_server.h"

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QWebSocket>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class ClockTicker;

// A stand-in for the cloud point of sale, on 127.0.0.1: its REST interface under "/api/v1" and its
// SignalR hub at "/tavrik" (JSON hub protocol over WebSockets), both on one port, as the device
// sees them. It keeps the open orders of each production station in memory:
//
//   GET  /api/v1/Tavrik/<idPontoImpressao>?idVinculacao=...  the station's orders
//   POST /api/v1/Tavrik/alterarStatusProducao                every item of an order
//   POST /api/v1/Tavrik/AlterarStatusItens                   the listed items
//
// Paths are matched whatever their case, as the real service does. Every request under "/api"
// and every hub request needs the configured key in "Chave" (401 otherwise) and the company's
// digits in "CPFCNPJ" (403 otherwise); the hub also needs "userId" = "group_" + those digits + "_"
// + a station id, and puts the connection in that group. A change made through a POST is sent as
// "NovoPedido" with the changed orders to the group of their station. Failures answer with a JSON
// body {"title", "status", "errors": {"messages": [...]}}.
//
// Timing (answer delays, the hub's keep-alive pings every 15 s) runs on Clock::instance(), so a
// FakeClock drives it.
class CloudTestServer : public QObject {
    Q_OBJECT
public:
    enum class Endpoint { Pedidos, StatusProducao, StatusItens, Negotiate };
    Q_ENUM(Endpoint)

    static constexpr std::chrono::milliseconds keepAliveInterval{15000};

    // Listens on 127.0.0.1 at `port`, or at a free port when it is 0. `cpfCnpj`: the company's
    // digits.
    CloudTestServer(QByteArray key, QString cpfCnpj, quint16 port = 0, QObject *parent = nullptr);
    ~CloudTestServer() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>": the server root, where the hub lives.
    QString rootUrl() const;
    // rootUrl() + "/api": the API root the device is configured with.
    QString apiRoot() const { return rootUrl() + QStringLiteral("/api"); }
    // apiRoot() + "/v1": where the REST paths start.
    QString apiBaseUrl() const { return apiRoot() + QStringLiteral("/v1"); }
    // rootUrl() + "/tavrik".
    QString hubUrl() const { return rootUrl() + QStringLiteral("/tavrik"); }
    QString cpfCnpj() const { return m_cpfCnpj; }
    // The hub group, and the "userId" header, of a station: "group_<digits>_<idPontoImpressao>".
    QString grupo(const QString &idPontoImpressao) const;

    // --- Orders. Order objects are stored and sent as given; the POSTs change their items'
    // "status" and "dataHoraFinalizadoPreparo".
    void setPedidos(const QString &idPontoImpressao, const QJsonArray &pedidos);
    QJsonArray pedidos(const QString &idPontoImpressao) const;
    // The order with that "externalId", in any station; empty when there is none.
    QJsonObject pedido(const QString &externalId) const;
    // When set, the GET of that station's orders must carry this "idVinculacao" (400 otherwise).
    void setIdVinculacao(const QString &idPontoImpressao, const QString &idVinculacao);
    // Adds the order, or replaces the one with its "externalId", and sends "NovoPedido" with it to
    // the station's group.
    void publicarPedido(const QString &idPontoImpressao, const QJsonObject &pedido);
    // Removes the order and sends "RemoverPedido" with it to its station's group; false when
    // there is no such order.
    bool removerPedido(const QString &externalId);
    // A file served without a key (pictures named by "urlImagem"), at a path such as
    // "/imagens/x.png".
    void setFile(const QString &path, QByteArray content, QByteArray contentType);

    // --- Failures and delays.
    // The endpoint answers `status` with an error body (no body when `title` is null) and changes
    // nothing, until cleared; the key and company checks still come first.
    void setFailure(Endpoint endpoint, int status, const QString &title = QString(),
                    const QStringList &messages = {});
    void clearFailure(Endpoint endpoint);
    // The endpoint's answers are written only after `delay`; the request takes effect at once.
    // Zero: at once.
    void setDelay(Endpoint endpoint, std::chrono::milliseconds delay);

    // --- Hub.
    // Invokes `target` on every open connection of `group` (of every group when it is empty);
    // returns how many there were.
    int sendToGroup(const QString &group, const QString &target, const QJsonArray &arguments);
    // "Desvincular" without arguments to the station's group.
    int sendDesvincular(const QString &idPontoImpressao);
    // Open connections whose handshake is done; all groups when `group` is empty.
    int openConnections(const QString &group = QString()) const;
    // Runs the event loop until `count` connections of `group` are open or `timeoutMs` passes.
    bool waitForOpenConnections(int count, const QString &group = QString(), int timeoutMs = 5000);
    // Ends the TCP connections of `group` (all when empty) without a WebSocket close, as a
    // network failure would.
    void dropConnections(const QString &group = QString());
    // A Close record to the open connections of `group` (all when empty), with "error" unless it
    // is null and "allowReconnect" when asked; the device then closes its socket.
    void sendClose(const QString &group, const QString &error, bool allowReconnect);
    // Negotiate answers 200 with {"error": `error`} until cleared with an empty text; the key and
    // company checks still come first.
    void setNegotiateError(const QString &error) { m_negotiateError = error; }
    // Negotiate offers only long polling, no WebSockets, while set.
    void setSemWebSockets(bool semWebSockets) { m_semWebSockets = semWebSockets; }

    // --- What arrived: every HTTP request, hub negotiations and WebSocket upgrades included, in
    // order of arrival; bodies as sent.
    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Those whose path is `path`, compared whatever the case.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    bool waitForRequests(qsizetype count, int timeoutMs = 5000);

    // The keys of a JSON object's text in the order they were written (QJsonObject sorts them);
    // empty when the text is not a JSON object.
    static QStringList jsonKeys(const QByteArray &json);

    // Called by the upgrade route for every request: records an upgrade and says whether to
    // accept it.
    bool acceptUpgrade(const QHttpServerRequest &request);

signals:
    void requestReceived(int index);
    // A device's hub handshake is done, or its connection ended.
    void hubClientConnected(const QString &group);
    void hubClientDisconnected(const QString &group);
    // A POST changed orders; `resumo` says how, in Portuguese.
    void changedByClient(const QString &resumo);

private:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("application/json");
    };
    struct Failure {
        int status;
        QString title;
        QStringList messages;
    };
    struct Connection {
        std::unique_ptr<QWebSocket> socket;
        QString group;
        bool handshakeDone = false;
    };
    struct Pending {
        std::unique_ptr<ClockTicker> ticker;
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
        Reply reply;
    };

    static Reply error(int status, const QString &title, const QStringList &messages);

    void answer(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    Reply handle(const RecordedRequest &request, std::optional<Endpoint> &endpoint);
    std::optional<Reply> checkAccess(const RecordedRequest &request) const;
    Reply getPedidos(const RecordedRequest &request, const QString &idPontoImpressao);
    Reply alterarStatusProducao(const QJsonObject &body);
    Reply alterarStatusItens(const QJsonObject &body);
    Reply negotiate(const RecordedRequest &request);
    void sendChanged(const QMap<QString, QJsonArray> &porPonto);

    void takeConnections();
    void receive(QWebSocket *socket, const QString &text);
    void connectionEnded(QWebSocket *socket);
    void updateKeepAlive();
    void sendFrame(const QString &group, const QString &frame);

    QByteArray m_key;
    QString m_cpfCnpj;
    QHttpServer m_server;
    quint16 m_port = 0;

    QMap<QString, QJsonArray> m_pedidos; // by station
    QHash<QString, QString> m_idVinculacao;
    QHash<QString, Reply> m_files;
    QMap<Endpoint, Failure> m_failures;
    QMap<Endpoint, std::chrono::milliseconds> m_delays;
    bool m_semWebSockets = false;
    QString m_negotiateError;
    QList<RecordedRequest> m_requests;

    int m_issued = 0;
    QHash<QString, QString> m_tokens;   // negotiated, not used yet: token -> group
    QHash<QString, QString> m_upgraded; // accepted upgrades not taken yet: token -> group
    // Destroyed before the server.
    std::vector<Connection> m_connections;
    std::list<Pending> m_pending;
    std::unique_ptr<ClockTicker> m_keepAlive;
};
