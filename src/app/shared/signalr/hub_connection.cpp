/*
 * Runs a hub connection as a state machine: coroutines do the connecting, socket signals do the
 * rest. start() and reconnect() both go through connectTransport(), which negotiates, opens the
 * socket and waits for the handshake; from then on textReceived() feeds processRecords(), which
 * dispatches to the handlers. The two sides meet in m_wait: a slot with news ends the wait, and
 * the coroutine then reads the deadline flag, m_attemptError and m_operation to learn what
 * happened. After a co_await, code must check its LifeGuard first and the operation number second
 * before it relies on members.
 */
#include "hub_connection.h"

#include "hub_protocol.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <QCoroSignal>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>

using std::chrono::milliseconds;

namespace {
// The JSON hub protocol ends each message with the separator 0x1e, which record() appends too;
// without it the receiver cannot tell where a message stops.
const QByteArray kHandshakeRequest = QByteArrayLiteral("{\"protocol\":\"json\",\"version\":1}\x1e");
const QByteArray kPing = QByteArrayLiteral("{\"type\":6}\x1e");
const QByteArray kClose = QByteArrayLiteral("{\"type\":7}\x1e");

// Values of a message's "type" field. A message without one reads as 0 and lands in the default
// branch of processRecords().
enum MessageType { Invocation = 1, Completion = 3, Ping = 6, Close = 7 };

// Thrown when a guard shows the object gone, so it must not depend on any member.
AppException connectionGone() {
    return AppException(QStringLiteral("The connection was destroyed."));
}

// Keeps the query already in the address and never doubles the slash: the paths /hub and /hub/
// both give /hub/negotiate. A negotiateVersion already present is left as it is.
QUrl negotiateUrl(QUrl url) {
    QString path = url.path();
    path += path.endsWith(u'/') ? QStringLiteral("negotiate") : QStringLiteral("/negotiate");
    url.setPath(path);
    QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("negotiateVersion")))
        query.addQueryItem(QStringLiteral("negotiateVersion"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

// Maps https to wss and http to ws and leaves other schemes alone. An empty token adds no id to
// the query.
QUrl webSocketUrl(QUrl url, const QString &token) {
    if (url.scheme() == QStringLiteral("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (url.scheme() == QStringLiteral("http"))
        url.setScheme(QStringLiteral("ws"));
    if (token.isEmpty())
        return url;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("id"), token);
    url.setQuery(query);
    return url;
}

// WebSockets must be offered with the Text format, because records travel as text messages here.
// Missing or wrongly typed fields read as empty values, so a malformed answer gives false rather
// than an error.
bool offersWebSockets(const QJsonObject &answer) {
    const QJsonArray transports = answer.value(QStringLiteral("availableTransports")).toArray();
    for (const QJsonValue &transport : transports) {
        const QJsonObject entry = transport.toObject();
        if (entry.value(QStringLiteral("transport")).toString() == QStringLiteral("WebSockets") &&
            entry.value(QStringLiteral("transferFormats"))
                .toArray()
                .contains(QJsonValue(QStringLiteral("Text"))))
            return true;
    }
    return false;
}

QNetworkRequest requestWith(const QUrl &url, const HubConnection::Headers &headers,
                            const QByteArray &accessToken) {
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Comes after the caller's headers because setRawHeader() overwrites: a token from a redirect
    // replaces an Authorization header of theirs, and without a token theirs stands.
    if (!accessToken.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + accessToken);
    return request;
}

// Qt prefixes some socket errors with the internal function that saw them.
QString socketErrorText(QString text) {
    // Anchored at the start, so "Foo::bar: refused" becomes "refused" and a similar pattern
    // further on stays.
    static const QRegularExpression origin(QStringLiteral("^\\w+::\\w+: "));
    return text.remove(origin);
}

QByteArray record(const QJsonObject &message) {
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\x1e';
}

// Keeps the callback (and whatever its lambda captured) alive until its coroutine ends.
template <typename Arg>
QCoro::Task<> runAsync(std::function<QCoro::Task<>(Arg)> function, Arg argument) {
    // A lambda coroutine reads its captures through the closure object, not from its own frame, so
    // the closure in `function` must outlive the task.
    QCoro::Task<> task = function(argument);
    co_await std::move(task);
}

// Call it only inside a catch block; elsewhere std::current_exception() is null.
void report(const QString &context) {
    ErrorHandler::instance()->report(std::current_exception(), context);
}
} // namespace

// One wait of a coroutine: ended by what it waits for, by its deadline on the clock, by stop() or
// by the connection's destruction. It lives in the waiting coroutine's frame, so the queued resume
// always finds it, whatever happened to the connection meanwhile.
class HubConnection::Wait : public QObject {
    Q_OBJECT
public:
    // A zero delay ends the wait on the next turn of the event loop.
    explicit Wait(std::optional<milliseconds> deadline = std::nullopt) {
        if (!deadline)
            return;
        // Expiring right here would mark the wait as over before its owner looks, and the owner
        // would go on without giving the event loop a turn. The first default reconnect delay, 0
        // ms, takes this path. Qt drops the queued call if the object dies first.
        if (deadline->count() <= 0) {
            QMetaObject::invokeMethod(this, &Wait::expire, Qt::QueuedConnection);
            return;
        }
        m_deadline = Clock::instance()->after(*deadline);
        connect(m_deadline.get(), &ClockTicker::tick, this, &Wait::expire);
    }

    // Test this before awaiting over(): a signal emitted earlier is not repeated, so awaiting a
    // finished wait would hang the coroutine.
    bool isOver() const { return m_over; }
    bool timedOut() const { return m_timedOut; }
    // The first ending wins. m_over is set before the signal goes out, so later calls do nothing
    // and over() is emitted once.
    void end() {
        if (m_over)
            return;
        m_over = true;
        if (m_deadline)
            m_deadline->stop();
        emit over();
    }

signals:
    void over();

private:
    void expire() {
        if (m_over)
            return;
        // Set before end(), and only if nothing else ended the wait first, so a reply that beats
        // the deadline is not taken for a timeout.
        m_timedOut = true;
        end();
    }

    bool m_over = false;
    bool m_timedOut = false;
    std::unique_ptr<ClockTicker> m_deadline;
};

// The first attempt comes at once, the next ones 2, 10 and 30 seconds after the failure before
// them; a fourth failure closes the connection.
QList<milliseconds> HubConnection::defaultReconnectDelays() {
    return {milliseconds(0), milliseconds(2000), milliseconds(10000), milliseconds(30000)};
}

HubConnection::HubConnection(QUrl url, Headers headers, milliseconds requestTimeout,
                             QList<milliseconds> reconnectDelays, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_headers(std::move(headers)),
      m_requestTimeout(requestTimeout), m_reconnectDelays(std::move(reconnectDelays)) {}

HubConnection::~HubConnection() {
    // A coroutine still waiting resumes later, finds this object gone and ends.
    ++m_operation;
    // The Wait belongs to a coroutine's frame. m_wait is a QPointer and turns null when that frame
    // goes, so a finished wait is not touched here.
    if (m_wait)
        m_wait->end();
    stopTimers();
    dropSocket();
}

void HubConnection::off(const QString &target) {
    m_handlers.remove(target.toLower());
}

void HubConnection::setHandler(const QString &target, Callback<QJsonArray> handler) {
    // Keys are lower case here, in off() and in invokeClientMethod(), so "NewOrder" and "neworder"
    // share one entry and insert() replaces the older handler.
    m_handlers.insert(target.toLower(), std::move(handler));
}

// Runs whichever form of the callback is set, and does nothing if neither is. An exception from a
// synchronous handler stops here instead of unwinding into the socket's signal.
template <typename Arg>
void HubConnection::invoke(const Callback<Arg> &callback, Arg argument, const QString &context) {
    // Copies: a callback may replace itself, or drop this connection, while it runs.
    if (callback.sync) {
        const std::function<void(Arg)> sync = callback.sync;
        try {
            sync(std::move(argument));
        } catch (...) {
            report(context);
        }
    } else if (callback.async) {
        const std::function<QCoro::Task<>(Arg)> async = callback.async;
        fireAndForget(runAsync(async, argument), context);
    }
}

QCoro::Task<> HubConnection::start() {
    if (m_state != State::Disconnected)
        throw AppException(QStringLiteral(
            "Cannot start a HubConnection that is not in the 'Disconnected' state."));
    const LifeGuard guard(this);
    // Taken before the first suspension, so a stop() during the connecting leaves a different
    // number in m_operation and this attempt can tell.
    const quint64 operation = ++m_operation;
    m_state = State::Connecting;
    try {
        co_await connectTransport(operation);
    } catch (...) {
        // Unless stop() or the destructor has already dealt with it.
        if (guard && m_operation == operation) {
            dropSocket();
            m_state = State::Disconnected;
        }
        throw;
    }
    // connectTransport() checks the operation after its last wait, so returning normally means
    // nobody overtook this attempt. The state must change before the early records are processed,
    // since processRecords() skips messages in any other state.
    becomeConnected();
    processEarlyRecords();
}

// Waits for nothing, not even the server's answer to the Close. A start() or reconnect() under way
// learns of it when its ended wait resumes.
QCoro::Task<> HubConnection::stop() {
    if (m_state == State::Disconnected)
        co_return;
    // Must come before completeClose(), which drops the socket that send() needs.
    if (m_state == State::Connected)
        send(kClose);
    m_state = State::Disconnecting;
    completeClose(std::nullopt);
}

// Turns being overtaken into an exception, so the coroutine unwinds. Call it only once the guard
// holds, as it reads a member.
void HubConnection::checkOperation(quint64 operation, const QString &whenStopped) const {
    if (m_operation != operation)
        throw AppException(whenStopped);
}

// Negotiates, following redirects, then opens the WebSocket and does the handshake. On success the
// socket is up and the handshake done; the caller declares the connection connected.
QCoro::Task<> HubConnection::connectTransport(quint64 operation) {
    // Redirects and their tokens change only these locals, so each reconnect attempt begins again
    // at m_url without a token.
    QUrl url = m_url;
    QByteArray accessToken;
    QJsonObject answer;
    for (int negotiations = 1;; ++negotiations) {
        QCoro::Task<QJsonObject> request = negotiate(url, accessToken, operation);
        answer = co_await std::move(request);
        const QString error = answer.value(QStringLiteral("error")).toString();
        if (!error.isEmpty())
            throw AppException(error);
        const QString redirect = answer.value(QStringLiteral("url")).toString();
        if (redirect.isEmpty())
            break;
        // The count includes the request just answered: with a limit of 100, 99 redirects are
        // followed and one in the hundredth answer throws.
        if (negotiations >= maxRedirects)
            throw AppException(QStringLiteral("Negotiate redirection limit exceeded."));
        url = QUrl(redirect);
        const QString token = answer.value(QStringLiteral("accessToken")).toString();
        // A redirect that brings no token keeps the one from the redirect before it.
        if (!token.isEmpty())
            accessToken = token.toUtf8();
    }
    // Judged on the final answer, after all redirects. start() passes this exception on, while
    // reconnect() treats it like any other failure and moves to its next delay.
    if (!offersWebSockets(answer))
        throw TransportUnavailable(
            QStringLiteral("None of the transports supported by the client are supported by the "
                           "server (WebSockets is not offered)."));
    const QString connectionId = answer.value(QStringLiteral("connectionId")).toString();
    // Before version 1 the connection id is also the token.
    const QString token = answer.value(QStringLiteral("negotiateVersion")).toInt() >= 1
                              ? answer.value(QStringLiteral("connectionToken")).toString()
                              : connectionId;
    const QUrl socketUrl = webSocketUrl(url, token);
    QCoro::Task<> opening = openWebSocket(socketUrl, accessToken, operation);
    co_await std::move(opening);
    // Stored only after the handshake, so a failed attempt leaves the previous id in place.
    // Touching the member is fine here because openWebSocket() throws if the object is gone.
    m_connectionId = connectionId;
}

QCoro::Task<QJsonObject> HubConnection::negotiate(QUrl url, QByteArray accessToken,
                                                  quint64 operation) {
    const LifeGuard guard(this);
    QNetworkRequest request = requestWith(negotiateUrl(url), m_headers, accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/plain;charset=UTF-8"));
    // Manager and reply live in this coroutine's frame, so they survive the destruction of the
    // connection during the wait. The reply is declared second and destroyed first; in the other
    // order the manager, its parent, would delete it and the pointer would delete it again.
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
    Wait wait(m_requestTimeout);
    connect(reply.get(), &QNetworkReply::finished, &wait, &Wait::end);
    m_wait = &wait;
    if (!wait.isOver())
        co_await qCoro(&wait, &Wait::over);
    // The request is still running after a deadline, a stop() or the destructor. Only locals are
    // used, so this may precede the guard check, and the finished() that abort() emits meets a
    // wait that is already over.
    if (!reply->isFinished())
        reply->abort();
    if (!guard)
        throw connectionGone();
    checkOperation(operation, QStringLiteral("The connection was stopped during negotiation."));

    const QString failed = QStringLiteral("Failed to complete negotiation with the server: ");
    // Checked before the reply's own state, because abort() leaves a cancellation error there that
    // would hide the timeout.
    if (wait.timedOut())
        throw AppException(failed + QStringLiteral("A timeout occurred."));
    // No status means that no HTTP answer came, so the network error is the only explanation to
    // give.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw AppException(failed + reply->errorString());
    if (status.toInt() != 200)
        throw AppException(failed +
                           QStringLiteral("Unexpected status code returned from negotiate '%1'.")
                               .arg(status.toInt()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    // A JSON array parses without an error and still is not an object, hence the second text.
    if (!document.isObject())
        throw AppException(failed + (parseError.error != QJsonParseError::NoError
                                         ? parseError.errorString()
                                         : QStringLiteral("the answer is not a JSON object.")));
    co_return document.object();
}

QCoro::Task<> HubConnection::openWebSocket(QUrl url, QByteArray accessToken, quint64 operation) {
    const LifeGuard guard(this);
    // Detaches any socket left from before, so that only the new one reports to the slots.
    dropSocket();
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_handshakeDone = false;
    m_socketFailed = false;
    // Must start empty, or the failure of an earlier attempt would be thrown again for this one.
    m_attemptError.reset();
    m_early.clear();
    connect(m_socket, &QWebSocket::connected, this, &HubConnection::socketConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &HubConnection::socketDisconnected);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &HubConnection::socketError);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &HubConnection::textReceived);

    Wait wait(m_requestTimeout);
    // Set before open(), so that a failure reported from inside that call already finds this wait
    // to end.
    m_wait = &wait;
    m_socket->open(requestWith(url, m_headers, accessToken));
    if (!wait.isOver())
        co_await qCoro(&wait, &Wait::over);
    if (!guard)
        throw connectionGone();
    checkOperation(operation,
                   QStringLiteral("The connection was stopped before the hub handshake could "
                                  "complete."));
    // A failure wins over a handshake that came before it.
    if (m_attemptError)
        throw AppException(*m_attemptError);
    // With the guard intact, the same operation, no error and no deadline, only the handshake in
    // textReceived() can have ended the wait, so falling through means success.
    if (wait.timedOut())
        throw AppException(QStringLiteral("Timed out opening the WebSocket and waiting for the hub "
                                          "handshake."));
}

QCoro::Task<> HubConnection::reconnect(std::optional<QString> error, quint64 operation) {
    const LifeGuard guard(this);
    m_state = State::Reconnecting;
    emit reconnecting(error);
    for (const milliseconds delay : m_reconnectDelays) {
        // Stopped or destroyed, by a callback or during the wait.
        if (!guard || m_operation != operation)
            co_return;
        {
            // The block destroys this wait before connectTransport() puts its own into m_wait.
            Wait wait(delay);
            m_wait = &wait;
            if (!wait.isOver())
                co_await qCoro(&wait, &Wait::over);
        }
        if (!guard || m_operation != operation)
            co_return;
        bool connected = false;
        try {
            // All attempts share one operation number, so a single stop() ends the whole series.
            co_await connectTransport(operation);
            connected = true;
        } catch (...) {
            // A failed attempt is only logged: if all of them fail, closed() carries no error.
            qInfo().noquote() << QStringLiteral("SignalR: reconnect attempt failed: ") +
                                     errorText(std::current_exception());
        }
        if (!guard || m_operation != operation)
            co_return;
        if (!connected) {
            // Without this, late signals from the failed socket could end the wait for the next
            // delay.
            dropSocket();
            continue;
        }
        becomeConnected();
        emit reconnected(m_connectionId);
        // A slot of reconnected() may have stopped the connection or lost it again, and then the
        // early records no longer matter.
        if (guard && m_state == State::Connected)
            processEarlyRecords();
        co_return;
    }
    if (guard && m_operation == operation)
        completeClose(std::nullopt);
}

void HubConnection::becomeConnected() {
    m_state = State::Connected;
    m_started = true;
    m_ping = Clock::instance()->every(keepAliveInterval);
    connect(m_ping.get(), &ClockTicker::tick, this, [this] { send(kPing); });
    // processRecords() restarts this one for whatever arrives, so it ticks only after a full 30 s
    // of silence.
    m_serverTimeout = Clock::instance()->after(serverTimeout);
    connect(m_serverTimeout.get(), &ClockTicker::tick, this, [this] {
        connectionLost(
            QStringLiteral("Server timeout elapsed without receiving a message from the server."));
    });
    // The first ping goes out here; m_ping sends the later ones.
    send(kPing);
}

void HubConnection::processEarlyRecords() {
    // Emptied before processing, because a handler may cause a new loss or a new connection, both
    // of which use m_early themselves.
    const QString early = std::exchange(m_early, QString());
    if (!early.isEmpty())
        processRecords(early);
}

void HubConnection::connectionLost(std::optional<QString> error) {
    // One loss can be noticed twice, say by the server timeout and by a closing socket. The first
    // call leaves the Connected state and the second returns here.
    if (m_state != State::Connected)
        return;
    stopTimers();
    dropSocket();
    if (m_reconnectDelays.isEmpty()) {
        completeClose(error);
        return;
    }
    // A QCoro task starts running at once, so the state is already Reconnecting, and the slots of
    // reconnecting() have run, when this function returns.
    const quint64 operation = ++m_operation;
    fireAndForget(reconnect(error, operation), QStringLiteral("SignalR"));
}

void HubConnection::completeClose(std::optional<QString> error) {
    // Overtakes whatever coroutine is still running, and wakes the one that waits.
    ++m_operation;
    if (m_wait)
        m_wait->end();
    stopTimers();
    dropSocket();
    m_state = State::Disconnected;
    // Emitted last, with the state Disconnected and the flag cleared, so a slot may call start()
    // again and one closing is reported once. An attempt that never got connected emits nothing.
    if (std::exchange(m_started, false))
        emit closed(error);
}

void HubConnection::stopTimers() {
    // Released later: this may run inside one of their ticks.
    for (std::unique_ptr<ClockTicker> *ticker : {&m_ping, &m_serverTimeout}) {
        if (*ticker) {
            (*ticker)->stop();
            (*ticker)->disconnect(this);
            // release() empties the member as well, so a second call finds nothing to stop and
            // processRecords() no timeout to restart.
            ticker->release()->deleteLater();
        }
    }
}

void HubConnection::dropSocket() {
    // Cleared before the socket is touched, so send() does nothing from here on.
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    m_handshakeDone = false;
    m_early.clear();
    if (!socket)
        return;
    // Otherwise close() or abort() could come back through socketDisconnected() and be handled as
    // a fresh loss while the state is still Connected.
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // Says goodbye properly; the object goes once the server has answered, or with this one.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->close();
    } else {
        // Still connecting or already down, so there is nobody to exchange close frames with.
        socket->abort();
        socket->deleteLater();
    }
}

void HubConnection::socketConnected() {
    // The protocol wants this before any other message; the answer reaches textReceived() while
    // m_handshakeDone is still false.
    m_socket->sendTextMessage(QString::fromUtf8(kHandshakeRequest));
}

void HubConnection::socketDisconnected() {
    if (m_state == State::Connected) {
        // Qt reports a connection that ended without a close frame as a normal close, after an
        // error: that is the protocol's abnormal closure.
        const int code = m_socketFailed ? int(QWebSocketProtocol::CloseCodeAbnormalDisconnection)
                                        : int(m_socket->closeCode());
        // A line cut without a close frame thus gives "WebSocket closed with status code: 1006 (no
        // reason given)."
        const QString reason = m_socketFailed ? QString() : m_socket->closeReason();
        // Only a normal close says nothing about why.
        connectionLost(
            code == QWebSocketProtocol::CloseCodeNormal
                ? std::nullopt
                : std::optional<QString>(
                      QStringLiteral("WebSocket closed with status code: %1 (%2).")
                          .arg(code)
                          .arg(reason.isEmpty() ? QStringLiteral("no reason given") : reason)));
        return;
    }
    // If socketError() reported first, its more exact text stands, because attemptFailed() keeps
    // the first error.
    attemptFailed(QStringLiteral(
        "The underlying connection was closed before the hub handshake could complete."));
}

void HubConnection::socketError() {
    // While connected, the disconnection that follows says what matters.
    if (m_state == State::Connected)
        m_socketFailed = true;
    else
        attemptFailed(QStringLiteral("WebSocket failed to connect: ") +
                      socketErrorText(m_socket->errorString()));
}

// Records the first cause and wakes the opening. After the handshake the wait is already over, but
// openWebSocket() still reads the error when it resumes.
void HubConnection::attemptFailed(const QString &error) {
    if (!m_attemptError)
        m_attemptError = error;
    if (m_wait)
        m_wait->end();
}

// Text arrives in three phases: before the handshake answer, after it, and once connected. The
// middle one exists because the waiting coroutine resumes on a later turn of the event loop, and
// more text may come first.
void HubConnection::textReceived(const QString &text) {
    if (m_state == State::Connected) {
        processRecords(text);
        return;
    }
    if (m_handshakeDone) {
        // Kept until the connection is declared connected.
        m_early += text;
        return;
    }
    const HubProtocol::Handshake answer = HubProtocol::readHandshake(text);
    if (answer.error) {
        attemptFailed(*answer.error);
        return;
    }
    m_handshakeDone = true;
    // Records may share a message with the answer; they are kept ahead of any that follow, which
    // preserves their order.
    m_early = answer.rest;
    if (m_wait)
        m_wait->end();
}

void HubConnection::processRecords(const QString &data) {
    // Restarted before parsing, since any data proves the server alive, even data that turns out
    // to be malformed.
    if (m_serverTimeout)
        m_serverTimeout->restart();
    const HubProtocol::Records records = HubProtocol::readRecords(data);
    const LifeGuard guard(this);
    for (const QJsonObject &message : records.messages) {
        // A Close, a lost connection or a handler may have ended it, or this object.
        if (!guard || m_state != State::Connected)
            return;
        switch (message.value(QStringLiteral("type")).toInt()) {
        case Invocation:
            invokeClientMethod(message);
            break;
        case Close: {
            const QString error = message.value(QStringLiteral("error")).toString();
            const std::optional<QString> closeError =
                error.isEmpty()
                    ? std::nullopt
                    : std::optional<QString>(QStringLiteral("Server returned an error on close: ") +
                                             error);
            // A missing allowReconnect reads as false, so a plain Close ends the connection for
            // good. When it is true, connectionLost() still closes if there are no reconnect
            // delays.
            if (message.value(QStringLiteral("allowReconnect")).toBool()) {
                connectionLost(closeError);
            } else {
                m_state = State::Disconnecting;
                completeClose(closeError);
            }
            break;
        }
        case Ping:
        default:
            // Pings only restart the time-out; streams and completions never concern a client
            // that invokes nothing, and unknown types are for newer clients.
            break;
        }
    }
    // The refused record is reached only while still connected.
    if (records.error && guard && m_state == State::Connected)
        connectionLost(*records.error);
}

void HubConnection::invokeClientMethod(const QJsonObject &message) {
    const QString target = message.value(QStringLiteral("target")).toString();
    // A missing target, or one that is not a string, reads as empty. It costs the connection
    // rather than just the message.
    if (target.isEmpty()) {
        connectionLost(QStringLiteral("Invalid payload for Invocation message."));
        return;
    }
    const QString method = target.toLower();
    // The server waits for a result it will never get from these handlers: say so at once.
    const QString invocationId = message.value(QStringLiteral("invocationId")).toString();
    // Sent before the lookup, so the server gets its answer even when no handler is registered. An
    // invocation without an id expects none.
    if (!invocationId.isEmpty())
        send(record(QJsonObject{
            {QStringLiteral("type"), Completion},
            {QStringLiteral("invocationId"), invocationId},
            {QStringLiteral("error"), QStringLiteral("Client didn't provide a result.")}}));
    const auto found = m_handlers.constFind(method);
    if (found == m_handlers.cend()) {
        qDebug().noquote()
            << QStringLiteral("No client method with the name '%1' found.").arg(method);
        return;
    }
    // Copied out of the hash, because the handler may call on() or off() and invalidate the
    // iterator.
    const Callback<QJsonArray> handler = *found;
    const QJsonArray arguments = message.value(QStringLiteral("arguments")).toArray();
    invoke(handler, arguments, QStringLiteral("SignalR '%1'").arg(target));
}

// Drops the message when no socket is open, so the callers need no check of their own. Nothing is
// queued for after a reconnection.
void HubConnection::send(const QByteArray &record) {
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->sendTextMessage(QString::fromUtf8(record));
}

#include "hub_connection.moc"
