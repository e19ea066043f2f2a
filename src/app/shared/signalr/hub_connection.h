#pragma once

#include "utils/core/app_exception.h"
#include "utils/core/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QWebSocket;

// Thrown by start() when negotiate offers no WebSockets transport: no retry can mend it.
class TransportUnavailable : public AppException {
public:
    using AppException::AppException;
};

// A client of a SignalR hub that only listens: the JSON hub protocol over WebSockets, as the
// official clients speak it. start() negotiates (following redirects), opens the WebSocket and
// does the handshake; the server then invokes the methods registered with on(). While connected
// it pings every 15 s and gives the server 30 s of silence at most. A connection lost while
// connected (the socket closing for any reason, the server time-out, a Close message that allows
// it) is reconnected after each of the reconnect delays in turn, each attempt a full negotiate and
// handshake; when the last attempt fails the connection closes.
//
// Every wait (request time-out, pings, server time-out, reconnect delays) runs on
// Clock::instance(), so a FakeClock drives all of it. Failures are thrown as AppException with the
// protocol's own (English) messages, and the callbacks receive those same texts.
//
// Handlers stay registered across reconnections and across stop() and start(); one per target, a
// new registration replacing the old one. They run on the event loop and must not block it. A
// handler may return QCoro::Task<>: it is started and kept alive until it ends, but never awaited
// by the connection (messages go on arriving meanwhile). Whatever a handler throws goes to
// ErrorHandler; the connection carries on. Handlers and the slots of the connection's signals run
// from inside the socket's signals: to get rid of the connection from one of them, deleteLater().
class HubConnection : public QObject {
    Q_OBJECT
public:
    // Disconnecting lasts only while stop() or a Close message tears the connection down.
    enum class State { Disconnected, Connecting, Connected, Disconnecting, Reconnecting };
    Q_ENUM(State)

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static constexpr std::chrono::milliseconds defaultRequestTimeout{18000};
    static constexpr std::chrono::milliseconds keepAliveInterval{15000};
    static constexpr std::chrono::milliseconds serverTimeout{30000};
    static constexpr int maxRedirects = 100;
    static QList<std::chrono::milliseconds> defaultReconnectDelays();

    // `url` is the hub's http(s) address. `headers` go on the negotiate requests and on the
    // WebSocket upgrade. `requestTimeout` bounds each negotiate request and the WebSocket opening
    // with its handshake. An empty `reconnectDelays` turns automatic reconnection off: a lost
    // connection then closes with its error.
    explicit HubConnection(
        QUrl url, Headers headers = {},
        std::chrono::milliseconds requestTimeout = defaultRequestTimeout,
        QList<std::chrono::milliseconds> reconnectDelays = defaultReconnectDelays(),
        QObject *parent = nullptr);
    ~HubConnection() override;

    State state() const { return m_state; }
    // The server's id for the last connection made; empty until a start succeeds.
    QString connectionId() const { return m_connectionId; }

    // Only from Disconnected. Completes once the handshake is done; a failure leaves the
    // connection Disconnected, calls no callback, does not reconnect, and start() may be called
    // again.
    QCoro::Task<> start();
    // Closes for good (no reconnection) and completes with the connection Disconnected. A start()
    // still under way then fails. The close callback runs, without an error, if the connection had
    // been started.
    QCoro::Task<> stop();

    // The handler for invocations of `target`, matched whatever its case; it receives the
    // invocation's arguments. F: void(QJsonArray) or QCoro::Task<>(QJsonArray). Records that come
    // with the handshake answer are dispatched before start() completes: only handlers registered
    // before start() see them.
    template <typename F>
    requires std::invocable<F &, QJsonArray>
    void on(const QString &target, F handler) {
        setHandler(target, callback<QJsonArray>(std::move(handler)));
    }
    void off(const QString &target);

signals:
    // After a started connection closed for good, with the error that closed it, if any: the
    // last reconnect attempt failed (no error), stop() (no error), a Close message without
    // reconnection (its error), a lost connection without reconnect delays (its error).
    void closed(std::optional<QString> error);
    // A lost connection starts reconnecting (state Reconnecting), with the error that ended it,
    // if any; a normal WebSocket close and a Close message without an error have none.
    void reconnecting(std::optional<QString> error);
    // Reconnected (state Connected), with the new connection id. Messages that came with the new
    // handshake are dispatched right after it.
    void reconnected(QString connectionId);

private:
    class Wait;
    template <typename Arg> struct Callback {
        std::function<void(Arg)> sync;
        std::function<QCoro::Task<>(Arg)> async;
    };
    template <typename Arg, typename F> static Callback<Arg> callback(F f) {
        Callback<Arg> result;
        if constexpr (std::is_void_v<std::invoke_result_t<F &, Arg>>)
            result.sync = std::move(f);
        else
            result.async = std::move(f);
        return result;
    }
    template <typename Arg>
    static void invoke(const Callback<Arg> &callback, Arg argument, const QString &context);

    void setHandler(const QString &target, Callback<QJsonArray> handler);

    QCoro::Task<> connectTransport(quint64 operation);
    QCoro::Task<QJsonObject> negotiate(QUrl url, QByteArray accessToken, quint64 operation);
    QCoro::Task<> openWebSocket(QUrl url, QByteArray accessToken, quint64 operation);
    QCoro::Task<> reconnect(std::optional<QString> error, quint64 operation);
    void checkOperation(quint64 operation, const QString &whenStopped) const;

    void becomeConnected();
    void processEarlyRecords();
    void connectionLost(std::optional<QString> error);
    void completeClose(std::optional<QString> error);
    void stopTimers();
    void dropSocket();

    void socketConnected();
    void socketDisconnected();
    void socketError();
    void textReceived(const QString &text);
    void attemptFailed(const QString &error);
    void processRecords(const QString &data);
    void invokeClientMethod(const QJsonObject &message);
    void send(const QByteArray &record);

    QUrl m_url;
    Headers m_headers;
    std::chrono::milliseconds m_requestTimeout;
    QList<std::chrono::milliseconds> m_reconnectDelays;

    State m_state = State::Disconnected;
    // Bumped by every start, reconnection and close: a coroutine that finds another number after
    // a wait has been overtaken and leaves everything alone.
    quint64 m_operation = 0;
    // Started and not closed since: only then does the close callback run.
    bool m_started = false;
    QString m_connectionId;
    // The wait in progress (a negotiate request, the opening, a reconnect delay): stop() and the
    // destructor end it.
    QPointer<Wait> m_wait;

    QWebSocket *m_socket = nullptr;
    bool m_handshakeDone = false;
    // The socket reported an error while connected.
    bool m_socketFailed = false;
    std::optional<QString> m_attemptError;
    // What arrived after the handshake answer, before the connection was declared connected.
    QString m_early;
    std::unique_ptr<ClockTicker> m_ping;
    std::unique_ptr<ClockTicker> m_serverTimeout;

    QHash<QString, Callback<QJsonArray>> m_handlers;
};
