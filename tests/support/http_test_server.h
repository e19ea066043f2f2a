#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerRouterRule>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <functional>

// One request as the test server received it.
struct RecordedRequest {
    QByteArray method; // upper case: "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // as sent
    QByteArray body;
    QString encodedPath; // as sent, "%2F" and the like kept

    bool hasHeader(QByteArrayView name) const;
    // The value of a header, whatever the case of its name; empty when absent.
    QByteArray header(QByteArrayView name) const;

    static RecordedRequest from(const QHttpServerRequest &request);
};

// A route on every path that leaves it to `Server::acceptUpgrade` which WebSocket upgrades to
// take: QHttpServer refuses an upgrade that no route matches.
template <typename Server> class UpgradeRule : public QHttpServerRouterRule {
public:
    UpgradeRule(const QString &pattern, Server *server, RouterHandler handler)
        : QHttpServerRouterRule(pattern, std::move(handler)), m_server(server) {}

protected:
    bool matches(const QHttpServerRequest &request, QRegularExpressionMatch *) const override {
        return m_server->acceptUpgrade(request);
    }

private:
    Server *m_server;
};

// An HTTP server on 127.0.0.1 with a random port for tests: records every request and answers
// each path with the response configured for it (200 with an empty body unless told otherwise).
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("application/json");
    };
    using Handler = std::function<Response(const RecordedRequest &)>;

    explicit HttpTestServer(QObject *parent = nullptr);

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", without a trailing slash.
    QString baseUrl() const;

    void setStatus(const QString &path, int status);
    void setResponse(const QString &path, Response response);
    // Computes the answer from the request, for paths whose answer depends on it.
    void setHandler(const QString &path, Handler handler);
    void setDefaultResponse(Response response) { m_default = std::move(response); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests have arrived in all or the time limit passes.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000);

signals:
    void requestReceived(int index);

private:
    void answer(const QHttpServerRequest &request, QHttpServerResponder &&responder);

    QHttpServer m_server;
    quint16 m_port = 0;
    QHash<QString, Handler> m_handlers;
    Response m_default;
    QList<RecordedRequest> m_requests;
};
