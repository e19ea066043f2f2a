/*
 * Answers HTTP requests from a table of handlers keyed by path and keeps a record of each one.
 * Fixed responses and computed ones share that table, so the last call for a path wins; a path
 * without an entry gets the default response. Tests wait on the growing record through the event
 * loop.
 */
#include "http_test_server.h"

#include <QHostAddress>
#include <QMetaEnum>
#include <QTest>

bool RecordedRequest::hasHeader(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A repeated header yields its first value. An empty result may also be a header sent empty;
// hasHeader() tells the two apart.
QByteArray RecordedRequest::header(QByteArrayView name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent) {
    // No routes: every request reaches the catch-all, which records it before answering.
    m_server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            answer(request, std::move(responder));
        });
    // listen() returns the port it chose, or 0 on failure, which isListening() relies on.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

QString HttpTestServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void HttpTestServer::setStatus(const QString &path, int status) {
    // The empty braces also blank the content type, in place of its JSON default.
    setResponse(path, Response{status, {}, {}});
}

void HttpTestServer::setResponse(const QString &path, Response response) {
    m_handlers.insert(path, [response](const RecordedRequest &) { return response; });
}

void HttpTestServer::setHandler(const QString &path, Handler handler) {
    m_handlers.insert(path, std::move(handler));
}

QList<RecordedRequest> HttpTestServer::requestsTo(const QString &path) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.path == path)
            matching << request;
    }
    return matching;
}

// Handlers are looked up by the decoded path: "/a%2Fb" arrives as path "/a/b", while encodedPath
// keeps "/a%2Fb".
RecordedRequest RecordedRequest::from(const QHttpServerRequest &request) {
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    return RecordedRequest{
        QByteArray(methods.valueToKey(int(request.method()))).toUpper(),
        request.url().path(),
        request.query(),
        request.headers(),
        request.body(),
        request.url().path(QUrl::FullyEncoded),
    };
}

bool HttpTestServer::waitForRequests(qsizetype count, int timeoutMs) {
    // Counts from the last clearRequests(), and returns at once when enough are already there.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void HttpTestServer::answer(const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    RecordedRequest recorded = RecordedRequest::from(request);
    const auto handler = m_handlers.constFind(recorded.path);
    const Response response = handler != m_handlers.cend() ? (*handler)(recorded) : m_default;
    // Appended after the handler has run, so a handler does not find its own request in
    // requests(); listeners to the signal do, before the answer is written.
    m_requests.append(std::move(recorded));
    emit requestReceived(int(m_requests.size() - 1));
    responder.write(response.body, response.contentType,
                    QHttpServerResponder::StatusCode(response.status));
}
