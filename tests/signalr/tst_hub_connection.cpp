/*
 * Drives a SignalR client connection against a test hub that can be told how to misbehave, and
 * compares what both sides saw. A test builds a Fixture, sets the hub's behaviour, then runs
 * start() or stop() through begin(), which turns the coroutine into an Outcome that can be polled
 * while the event loop runs. The hub keeps the requests and frames it received; the fixture keeps
 * signals, handler calls and signals raised in an unexpected state. Two kinds of time are in play:
 * the QTRY macros wait in real time for socket traffic, while pings, time-outs and reconnect
 * delays move when the test advances the fake clock. A test therefore waits for the traffic it
 * depends on before it advances the clock.
 */
#include "app/shared/signalr/hub_connection.h"
#include "fake_clock.h"
#include "signalr_test_hub.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;
using State = HubConnection::State;

namespace {
// Compared as a whole string with what the hub recorded, so the client has to write the keys in
// this order and without spaces.
const QString kHandshakeRequest = QStringLiteral(R"({"protocol":"json","version":1})");
// Serves in both directions: as the text expected from the client and as a record the hub sends.
// It has no separator, so a test that puts it in a frame appends one.
const QString kPing = QStringLiteral(R"({"type":6})");
const QString kTimeout =
    QStringLiteral("Server timeout elapsed without receiving a message from the server.");

// How a task the test does not block on ended.
struct Outcome {
    // Set after error, so once it is true the error text is final.
    bool done = false;
    QString error; // empty when it succeeded
};

// Both parameters are taken by value because they then live in the coroutine frame: the outcome
// stays valid even if the test function has returned before the task ends. An exception of a type
// not caught here would leave done false, and the waiting test would run into its time-out.
QCoro::Task<> capture(QCoro::Task<> task, std::shared_ptr<Outcome> outcome) {
    try {
        co_await std::move(task);
    } catch (const AppException &e) {
        // Keeps the message as it is, so tests can compare it without the "Exception: " prefix
        // that the error handler's report carries.
        outcome->error = e.message();
    } catch (const std::exception &e) {
        outcome->error = QString::fromUtf8(e.what());
    }
    outcome->done = true;
}

// QCoro tasks start running when called and go on when their Task object is discarded, so the
// result of capture() can be dropped. When this returns, the task has already run up to its first
// suspension; one that did not need to wait is done by then, which the stop() tests check without
// turning the event loop.
std::shared_ptr<Outcome> begin(QCoro::Task<> task) {
    auto outcome = std::make_shared<Outcome>();
    capture(std::move(task), outcome);
    return outcome;
}

QString compact(const QJsonArray &array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Ends the record with the 0x1e separator, so results can be joined with + to put several records
// in one WebSocket frame.
QString frame(const QJsonObject &message) {
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)) + QChar(0x1e);
}

// Carries no invocationId, so the client owes no answer. QJsonObject sorts its keys:
// invocation("NovoPedido", [1]) gives {"arguments":[1],"target":"NovoPedido","type":1} and the
// separator.
QString invocation(const QString &target, const QJsonArray &arguments) {
    return frame(QJsonObject{{QStringLiteral("type"), 1},
                             {QStringLiteral("target"), target},
                             {QStringLiteral("arguments"), arguments}});
}

// A hub, a connection to it on the fake clock, and what the connection's handlers and callbacks
// saw. "NovoPedido" has a plain handler, "RemoverPedido" a coroutine.
class Fixture {
public:
    explicit Fixture(
        const QString &path = QStringLiteral("/hub"),
        QList<std::chrono::milliseconds> delays = HubConnection::defaultReconnectDelays()) {
        // Built in the constructor body because it needs the hub's URL, and after the clock so
        // that its timers run on fake time. The default time-out is passed just to reach the
        // delays parameter behind it.
        connection = std::make_unique<HubConnection>(
            QUrl(hub.url(path)), headers, HubConnection::defaultRequestTimeout, std::move(delays));
        // Registered before any start, so that records arriving in the same frame as the handshake
        // answer already find their handler. The name written to calls is the registered one,
        // whatever case the hub used.
        connection->on(QStringLiteral("NovoPedido"), [this](QJsonArray arguments) {
            calls << QStringLiteral("NovoPedido ") + compact(arguments);
        });
        connection->on(QStringLiteral("RemoverPedido"),
                       [this](QJsonArray arguments) -> QCoro::Task<> {
                           calls << QStringLiteral("RemoverPedido ") + compact(arguments);
                           // Makes the lambda a coroutine although it waits for nothing. It runs
                           // to its end when called, so calls keeps the order in which the records
                           // were dispatched.
                           co_return;
                       });
        // Connected without a context object, so the lambda runs directly inside the emission.
        // That lets record() see the state the connection had at the moment of the signal.
        QObject::connect(connection.get(), &HubConnection::reconnecting,
                         [this](std::optional<QString> error) {
                             record(QStringLiteral("reconnecting"), error, State::Reconnecting);
                         });
        QObject::connect(connection.get(), &HubConnection::reconnected, [this](QString id) {
            record(QStringLiteral("reconnected"), id, State::Connected);
        });
        QObject::connect(connection.get(), &HubConnection::closed,
                         [this](std::optional<QString> error) {
                             record(QStringLiteral("closed"), error, State::Disconnected);
                         });
    }

    std::shared_ptr<Outcome> start() { return begin(connection->start()); }
    // Starts and waits for the connection; false if it failed.
    bool connect() {
        // Turns the event loop for at most 5 seconds of real time. A start that hangs gives false
        // here, as does one that ends with an error, so callers wrap this in QVERIFY.
        const auto outcome = start();
        return QTest::qWaitFor([&] { return outcome->done; }, 5000) && outcome->error.isEmpty() &&
               connection->state() == State::Connected;
    }
    // Counts the ping sent right after the handshake too, so a fresh connection reaches 1 before
    // any time has passed.
    int pings() const { return int(hub.received().count(kPing)); }

    // Given to the connection once and expected again on each negotiation and upgrade request that
    // the tests inspect with carries().
    const HubConnection::Headers headers{
        {QByteArrayLiteral("Chave"), QByteArrayLiteral("chave-123")},
        {QByteArrayLiteral("CPFCNPJ"), QByteArrayLiteral("11222333000181")},
        {QByteArrayLiteral("userId"), QByteArrayLiteral("group_11222333000181_7")},
    };
    // Declared before the connection and so destroyed after it: timers the connection still holds
    // in its destructor have a clock to belong to. Handlers that sleep on Clock::instance() are
    // woken by advancing it as well.
    FakeClock clock;
    SignalRTestHub hub;
    // "reconnecting: <error or ->", "reconnected: <id>", "closed: <error or ->".
    QStringList events;
    // Callbacks that found the connection in another state than their own.
    QStringList wrongStates;
    QStringList calls;
    // Last of the members, hence the first destroyed: its callbacks capture this and write to the
    // lists above, which must still exist then. A pointer lets destroyedWhileWaiting() delete it
    // early while hub and clock live on.
    std::unique_ptr<HubConnection> connection;

private:
    // Runs during the signal. A missing detail becomes "-", whereas a detail that is present but
    // empty would give "closed: ", so the tests can tell no error from an empty error text.
    void record(const QString &event, const std::optional<QString> &detail, State expected) {
        events << event + QStringLiteral(": ") + detail.value_or(QStringLiteral("-"));
        if (connection->state() != expected)
            wrongStates << event;
    }
};

// One-sided: extra headers on the request do not matter, but each of the given ones must be there
// with exactly its value.
bool carries(const RecordedRequest &request, const HubConnection::Headers &headers) {
    for (const auto &[name, value] : headers) {
        if (request.header(name) != value)
            return false;
    }
    return true;
}
} // namespace

// QTest runs the private slots, calling a slot once per row of the _data slot that shares its
// name. Each run builds its own Fixture, so the ids begin again at conn-1 and token-1, and a test
// can name them outright.
class TstHubConnection : public QObject {
    Q_OBJECT
private slots:
    // The setup word is translated into a hub setting by negotiate(); an empty one keeps the hub's
    // defaults. An empty error marks the rows that must connect, and just those have an upgrade
    // query to compare.
    void negotiate_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("negotiatePath");
        QTest::addColumn<QString>("negotiateQuery");
        QTest::addColumn<QString>("upgradeQuery");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("token") << u"/hub"_qs << none << u"/hub/negotiate"_qs
                               << u"negotiateVersion=1"_qs << u"id=token-1"_qs << none;
        // The slash must not be doubled: "/hub/" negotiates at "/hub/negotiate". The upgrade still
        // goes to "/hub/" as given.
        QTest::newRow("trailing slash") << u"/hub/"_qs << none << u"/hub/negotiate"_qs
                                        << u"negotiateVersion=1"_qs << u"id=token-1"_qs << none;
        // The URL's own query comes first and the client's parameter is appended, in both
        // requests.
        QTest::newRow("query kept")
            << u"/hub?loja=7"_qs << none << u"/hub/negotiate"_qs << u"loja=7&negotiateVersion=1"_qs
            << u"loja=7&id=token-1"_qs << none;
        // The client asks for version 1 all the same; it is the answer that decides whether the
        // token or the connection id goes into the upgrade.
        QTest::newRow("version 0: the id is the token")
            << u"/hub"_qs << u"version 0"_qs << u"/hub/negotiate"_qs << u"negotiateVersion=1"_qs
            << u"id=conn-1"_qs << none;
        QTest::newRow("error") << u"/hub"_qs << u"error"_qs << u"/hub/negotiate"_qs
                               << u"negotiateVersion=1"_qs << none << u"Chave inválida"_qs;
        QTest::newRow("status") << u"/hub"_qs << u"status"_qs << u"/hub/negotiate"_qs
                                << u"negotiateVersion=1"_qs << none
                                << u"Failed to complete negotiation with the server: Unexpected "
                                   "status code returned from negotiate '500'."_qs;
        // Here the negotiation itself is answered properly and the client refuses what it is
        // offered, so no upgrade may follow.
        QTest::newRow("no WebSockets")
            << u"/hub"_qs << u"no WebSockets"_qs << u"/hub/negotiate"_qs << u"negotiateVersion=1"_qs
            << none
            << u"None of the transports supported by the client are supported by the server "
               "(WebSockets is not offered)."_qs;
    }
    void negotiate() {
        QFETCH(QString, path);
        QFETCH(QString, setup);
        QFETCH(QString, negotiatePath);
        QFETCH(QString, negotiateQuery);
        QFETCH(QString, upgradeQuery);
        QFETCH(QString, error);
        Fixture f(path);
        if (setup == u"version 0")
            f.hub.setNegotiateVersion(0);
        else if (setup == u"error")
            f.hub.setNegotiateError(u"Chave inválida"_qs);
        else if (setup == u"status")
            f.hub.setNegotiateStatus(500);
        else if (setup == u"no WebSockets")
            f.hub.setOfferWebSockets(false);

        const auto outcome = f.start();
        // No event loop has run since start() was called, so the state must change before the
        // coroutine first suspends. This is what lets a second start() be refused straight away.
        QCOMPARE(f.connection->state(), State::Connecting);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->error, error);
        QCOMPARE(f.hub.negotiations().size(), 1);
        const RecordedRequest request = f.hub.negotiations().first();
        QCOMPARE(request.path, negotiatePath);
        QCOMPARE(request.query.toString(), negotiateQuery);
        QVERIFY(request.body.isEmpty());
        QVERIFY(carries(request, f.headers));
        // A bearer token comes from a redirect; without one the header must be absent.
        QVERIFY(!request.hasHeader("Authorization"));

        if (error.isEmpty()) {
            QCOMPARE(f.connection->state(), State::Connected);
            QCOMPARE(f.connection->connectionId(), u"conn-1"_qs);
            QCOMPARE(f.hub.upgrades().size(), 1);
            const RecordedRequest upgrade = f.hub.upgrades().first();
            // Cuts the query off, as the hub records path and query apart: "/hub?loja=7" becomes
            // "/hub".
            QCOMPARE(upgrade.path, path.section(u'?', 0, 0));
            QCOMPARE(upgrade.query.toString(), upgradeQuery);
            QVERIFY(carries(upgrade, f.headers));
            return;
        }
        // A failed start neither reconnects nor reports a close; it may be tried again.
        QCOMPARE(f.connection->state(), State::Disconnected);
        QVERIFY(f.hub.upgrades().isEmpty());
        // Longer than the longest default reconnect delay, 30 seconds, so a retry scheduled by
        // mistake would come due and show up as a second negotiation.
        f.clock.advance(60s);
        QCoreApplication::processEvents();
        QCOMPARE(f.hub.negotiations().size(), 1);
        QCOMPARE(f.events, QStringList());
        // Undoes all the setups, whichever this row used, so the same connection object can prove
        // that it starts after a failure.
        f.hub.setNegotiateVersion(1);
        f.hub.setNegotiateError(QString());
        f.hub.setNegotiateStatus(200);
        f.hub.setOfferWebSockets(true);
        QVERIFY(f.connect());
    }

    // Redirects are followed with their token as a bearer, up to 100 negotiations in all.
    void redirect_data() {
        // The limit counts requests, not redirects. With 99 redirects the 100th request gets the
        // real answer and connects; with 100 the 100th answer is one more redirect, and the client
        // gives up without sending request 101.
        QTest::addColumn<int>("redirects");
        QTest::addColumn<int>("negotiations");
        QTest::addColumn<QString>("error");
        QTest::newRow("one") << 1 << 2 << QString();
        QTest::newRow("ninety-nine") << 99 << 100 << QString();
        QTest::newRow("one hundred") << 100 << 100 << u"Negotiate redirection limit exceeded."_qs;
    }
    void redirect() {
        QFETCH(int, redirects);
        QFETCH(int, negotiations);
        QFETCH(QString, error);
        Fixture f;
        // The hub sends the client on to /outro with the token "abc" for the given number of
        // answers, then negotiates normally.
        f.hub.setRedirect(f.hub.url(u"/outro"_qs), u"abc"_qs, redirects);
        const auto outcome = f.start();
        // Up to 100 real requests run one after another here, hence a longer wait than QTRY_VERIFY
        // allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);
        QCOMPARE(outcome->error, error);
        QCOMPARE(f.hub.negotiations().size(), negotiations);
        QCOMPARE(f.hub.negotiations().first().path, u"/hub/negotiate"_qs);
        QVERIFY(!f.hub.negotiations().first().hasHeader("Authorization"));
        const RecordedRequest last = f.hub.negotiations().last();
        QCOMPARE(last.path, u"/outro/negotiate"_qs);
        QCOMPARE(last.header("Authorization"), QByteArrayLiteral("Bearer abc"));
        QVERIFY(carries(last, f.headers));
        if (!error.isEmpty()) {
            QCOMPARE(f.connection->state(), State::Disconnected);
            QVERIFY(f.hub.upgrades().isEmpty());
            return;
        }
        QCOMPARE(f.connection->state(), State::Connected);
        // The WebSocket must go to the address reached last, with its token, not to the one the
        // connection was created with.
        const RecordedRequest upgrade = f.hub.upgrades().first();
        QCOMPARE(upgrade.path, u"/outro"_qs);
        QCOMPARE(upgrade.header("Authorization"), QByteArrayLiteral("Bearer abc"));
        QVERIFY(carries(upgrade, f.headers));
    }

    void handshake_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("calls");
        const QString rs(QChar(0x1e));
        QTest::newRow("accepted") << u"{}"_qs + rs << QString() << QStringList();
        // The bytes behind the handshake answer already belong to the hub protocol. A client that
        // dropped the rest of the frame would lose both invocations; the ping between them causes
        // no call.
        QTest::newRow("records after the answer, same frame")
            << u"{}"_qs + rs + invocation(u"NovoPedido"_qs, QJsonArray{1}) + kPing + rs +
                   invocation(u"RemoverPedido"_qs, QJsonArray{u"x"_qs})
            << QString() << QStringList{u"NovoPedido [1]"_qs, u"RemoverPedido [\"x\"]"_qs};
        QTest::newRow("error") << uR"({"error":"Protocolo não suportado"})"_qs + rs
                               << u"Server returned handshake error: Protocolo não suportado"_qs
                               << QStringList();
        // Without 0x1e the answer may have been cut, so even valid JSON such as "{}" is refused.
        QTest::newRow("no separator")
            << u"{}"_qs << u"Error parsing handshake response: Message is incomplete."_qs
            << QStringList();
        // A complete record, but one with a type, which a handshake answer does not have.
        QTest::newRow("not a handshake answer")
            << kPing + rs
            << u"Error parsing handshake response: Expected a handshake response from the server."_qs
            << QStringList();
    }
    void handshake() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(QStringList, calls);
        Fixture f;
        f.hub.setHandshakeAnswer(answer);
        const auto outcome = f.start();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->error, error);
        QCOMPARE(f.hub.handshakes(), QStringList{kHandshakeRequest});
        if (!error.isEmpty()) {
            QCOMPARE(f.connection->state(), State::Disconnected);
            // Failing the start is not enough: the socket that was already open must be closed
            // too. The hub notices that a little later, hence the wait.
            QTRY_COMPARE(f.hub.openConnections(), 0);
            QCOMPARE(f.events, QStringList());
            return;
        }
        QCOMPARE(f.connection->state(), State::Connected);
        // Not waited for: records that came with the answer must have been dispatched by the time
        // the start is seen to be done.
        QCOMPARE(f.calls, calls);
        // A ping right after the handshake.
        QTRY_COMPARE(f.hub.received(), QStringList{kPing});
    }

    // Records are split on the separator, dispatched by target whatever its case, and the
    // connection goes on after what it ignores.
    void records_data() {
        // The frame is sent to the client as it stands, separators included. The log column holds
        // the debug message the client must write, and is empty if none is expected.
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("log");
        const QString rs(QChar(0x1e));
        QTest::newRow("several in one frame")
            << invocation(u"NovoPedido"_qs, QJsonArray{1}) + kPing + rs +
                   invocation(u"RemoverPedido"_qs, QJsonArray{u"x"_qs})
            << QStringList{u"NovoPedido [1]"_qs, u"RemoverPedido [\"x\"]"_qs} << QString();
        // The frame says "novopedido" and the call is recorded as "NovoPedido", the registered
        // spelling. The arguments arrive as one array with the nested object intact.
        QTest::newRow("lower case")
            << invocation(u"novopedido"_qs, QJsonArray{QJsonObject{{u"a"_qs, 1}}, 2})
            << QStringList{u"NovoPedido [{\"a\":1},2]"_qs} << QString();
        QTest::newRow("upper case") << invocation(u"REMOVERPEDIDO"_qs, QJsonArray())
                                    << QStringList{u"RemoverPedido []"_qs} << QString();
        // The target has a handler, yet nothing may be called: the type is what decides.
        QTest::newRow("unknown type")
            << uR"({"type":99,"target":"NovoPedido"})"_qs + rs << QStringList() << QString();
        QTest::newRow("completion")
            << uR"({"type":3,"invocationId":"1"})"_qs + rs << QStringList() << QString();
        // The message names the target in lower case, the form in which the client looks it up,
        // not as the hub sent it.
        QTest::newRow("no handler") << invocation(u"Outro"_qs, QJsonArray{1}) << QStringList()
                                    << u"No client method with the name 'outro' found."_qs;
    }
    void records() {
        QFETCH(QString, frame);
        QFETCH(QStringList, calls);
        QFETCH(QString, log);
        Fixture f;
        QVERIFY(f.connect());
        // Has to be set before the frame is sent. QTest also fails the test if the announced
        // message does not appear.
        if (!log.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, log.toUtf8().constData());
        f.hub.sendFrame(frame);
        // Serves as a marker. Records are handled in order, so once [42] has arrived the frame
        // before it has been dealt with and the connection has survived it. Without it, rows that
        // expect no call would pass before the frame was even read.
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{42});
        calls << u"NovoPedido [42]"_qs;
        QTRY_COMPARE(f.calls, calls);
        QCOMPARE(f.connection->state(), State::Connected);
    }

    // The server asks for a result: it learns at once that none will come.
    void invocationIdIsAnswered() {
        Fixture f;
        QVERIFY(f.connect());
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{1}, u"7"_qs);
        QTRY_COMPARE(f.calls, QStringList{u"NovoPedido [1]"_qs});
        // The ping after the handshake is the first message and the completion the second, which
        // is why last() is read below.
        QTRY_COMPARE(f.hub.received().size(), 2);
        const QJsonObject completion =
            QJsonDocument::fromJson(f.hub.received().last().toUtf8()).object();
        QCOMPARE(completion.value(u"type"_qs).toInt(), 3);
        QCOMPARE(completion.value(u"invocationId"_qs).toString(), u"7"_qs);
        QCOMPARE(completion.value(u"error"_qs).toString(), u"Client didn't provide a result."_qs);
    }

    // The two kinds of handler fail at different moments: the plain one during dispatch, the
    // coroutine after dispatch has long moved on. Both must reach the error handler in the same
    // form.
    void handlerFailureIsReported_data() {
        QTest::addColumn<bool>("coroutine");
        QTest::newRow("plain") << false;
        QTest::newRow("coroutine") << true;
    }
    void handlerFailureIsReported() {
        QFETCH(bool, coroutine);
        Fixture f;
        // The sleep makes sure the exception is thrown after the handler has first suspended, when
        // no caller is left on the stack to catch it.
        if (coroutine)
            f.connection->on(u"Falha"_qs, [](QJsonArray) -> QCoro::Task<> {
                co_await Clock::instance()->sleep(1s);
                throw AppException(u"falhou"_qs);
            });
        else
            f.connection->on(u"Falha"_qs, [](QJsonArray) { throw AppException(u"falhou"_qs); });
        QVERIFY(f.connect());
        // Created before the invocation is sent, since a spy does not see earlier signals.
        QSignalSpy reported(ErrorHandler::instance(), &ErrorHandler::errorReported);
        // Matches the start of the warning up to the line break and leaves what follows open.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^SignalR 'Falha': Exception: falhou\n"_qs));
        f.hub.sendInvocation(u"Falha"_qs, QJsonArray());
        // Shows that dispatch goes on: in the plain row after a handler that threw, in the
        // coroutine row while the other handler still sleeps.
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{1});
        QTRY_COMPARE(f.calls, QStringList{u"NovoPedido [1]"_qs});
        // Wakes the sleeping coroutine so that it can throw. The plain handler has failed by now
        // and this changes nothing for it.
        f.clock.advance(1s);
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(reported.at(0).at(0).toString(), u"Exception: falhou"_qs);
        QCOMPARE(f.connection->state(), State::Connected);
    }

    // A coroutine handler keeps what its lambda captured until it ends, even once replaced.
    void coroutineHandlerOutlivesItsRegistration() {
        Fixture f;
        // Shared between test and lambda. The coroutine reads the captured pointer after its
        // sleep, so the lambda object itself, and not just the coroutine frame, has to be alive by
        // then.
        auto seen = std::make_shared<QStringList>();
        f.connection->on(u"Lento"_qs, [seen](QJsonArray arguments) -> QCoro::Task<> {
            co_await Clock::instance()->sleep(1s);
            *seen << compact(arguments);
        });
        QVERIFY(f.connect());
        f.hub.sendInvocation(u"Lento"_qs, QJsonArray{1});
        // A marker again: when this call is seen, the slow handler has been entered and is
        // waiting, so off() really does hit a running coroutine.
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{2});
        QTRY_COMPARE(f.calls.size(), 1);
        f.connection->off(u"Lento"_qs);
        f.clock.advance(1s);
        // Checked without turning the event loop: advancing the clock resumes the coroutine, which
        // then runs to its end.
        QCOMPARE(*seen, QStringList{u"[1]"_qs});
    }

    // Handlers stay across stop and start; registering again replaces, off() removes.
    void handlersStayRegistered() {
        Fixture f;
        QVERIFY(f.connect());
        auto stopping = begin(f.connection->stop());
        // stop() has to be finished when begin() returns, without waiting for the server.
        QVERIFY(stopping->done);
        QCOMPARE(f.events, QStringList{u"closed: -"_qs});
        QVERIFY(f.connect());
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{1});
        QTRY_COMPARE(f.calls, QStringList{u"NovoPedido [1]"_qs});

        // Same name in another case, so this takes the place of the fixture's handler instead of
        // standing beside it. The count of 2 below would be passed if both ran.
        f.connection->on(u"novopedido"_qs, [&f](QJsonArray arguments) {
            f.calls << u"outro "_qs + compact(arguments);
        });
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{2});
        QTRY_COMPARE(f.calls.size(), 2);
        QCOMPARE(f.calls.last(), u"outro [2]"_qs);

        f.connection->off(u"NOVOPEDIDO"_qs);
        QTest::ignoreMessage(QtDebugMsg, "No client method with the name 'novopedido' found.");
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{3});
        // The removed handler leaves nothing to wait for, so a call to the other one marks the
        // point where the third invocation has been handled.
        f.hub.sendInvocation(u"RemoverPedido"_qs, QJsonArray{4});
        QTRY_COMPARE(f.calls.size(), 3);
        QCOMPARE(f.calls.last(), u"RemoverPedido [4]"_qs);
    }

    // Traced on the clock: pings go out at 0, 15 and 30 seconds. The server's data at 15 seconds
    // moves the time-out from 30 to 45 seconds.
    void keepAlivePing() {
        Fixture f;
        QVERIFY(f.connect());
        QTRY_COMPARE(f.pings(), 1);
        // The nearest timer is the next ping; the server time-out is further off, at 30 seconds.
        QCOMPARE(f.clock.msUntilNextTimer(), 15000);
        f.clock.advance(14999ms);
        QCOMPARE(f.clock.msUntilNextTimer(), 1);
        f.clock.advance(1ms);
        QTRY_COMPARE(f.pings(), 2);
        // Data from the server keeps the connection past its time-out.
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray());
        QTRY_COMPARE(f.calls.size(), 1);
        // The clock now stands at 30 seconds, when the connection would have been given up but for
        // the invocation received at 15.
        f.clock.advance(15000ms);
        QTRY_COMPARE(f.pings(), 3);
        QCOMPARE(f.connection->state(), State::Connected);
    }

    // Thirty seconds without data from the server lose the connection; any data restarts them.
    void serverTimeout() {
        // On the clock: data arrives at 29.999 seconds, so the limit moves to 59.999. At 59.998
        // the connection still stands, and 1 ms later it is lost.
        Fixture f;
        QVERIFY(f.connect());
        f.clock.advance(29999ms);
        QCOMPARE(f.connection->state(), State::Connected);
        f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray());
        // The data must have reached the client before the clock moves on, or the time-out would
        // not have been restarted yet.
        QTRY_COMPARE(f.calls.size(), 1);
        f.clock.advance(29999ms);
        QCOMPARE(f.connection->state(), State::Connected);
        f.clock.advance(1ms);
        // No waiting here: the loss is handled while the clock is being advanced.
        QCOMPARE(f.connection->state(), State::Reconnecting);
        QCOMPARE(f.events, QStringList{u"reconnecting: "_qs + kTimeout});
        // The first reconnect delay is zero, so this needs real traffic but no further advance of
        // the clock.
        QTRY_COMPARE(f.connection->state(), State::Connected);
        QCOMPARE(f.events.last(), u"reconnected: conn-2"_qs);
        QCOMPARE(f.connection->connectionId(), u"conn-2"_qs);
        // One and not two: the silent socket must be closed, not left open beside the new one.
        QTRY_COMPARE(f.hub.openConnections(), 1);
        QCOMPARE(f.wrongStates, QStringList());
    }

    // What ends a connection, and whether it comes back.
    void connectionLost_data() {
        // The how column is either a keyword that connectionLost() knows or, failing that, a raw
        // frame to send. closeError and allowReconnect matter for "Close" alone.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("closeError");
        QTest::addColumn<bool>("allowReconnect");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reconnects");
        const QString none;
        const QString rs(QChar(0x1e));
        QTest::newRow("Close allowing reconnection") << u"Close"_qs << none << true << none << true;
        QTest::newRow("Close with an error allowing reconnection")
            << u"Close"_qs << u"manutenção"_qs << true
            << u"Server returned an error on close: manutenção"_qs << true;
        QTest::newRow("Close with an error")
            << u"Close"_qs << u"desvinculado"_qs << false
            << u"Server returned an error on close: desvinculado"_qs << false;
        QTest::newRow("Close") << u"Close"_qs << none << false << none << false;
        // Code 1000 gives no error but still reconnects; it takes a Close record without leave to
        // reconnect to end things for good.
        QTest::newRow("socket closed normally") << u"1000"_qs << none << false << none << true;
        QTest::newRow("socket closed going away")
            << u"1001"_qs << none << false
            << u"WebSocket closed with status code: 1001 (no reason given)."_qs << true;
        // 1006 is not sent over the wire: it is the code a WebSocket reports locally when the
        // connection went without a close frame.
        QTest::newRow("socket dropped")
            << u"drop"_qs << none << false
            << u"WebSocket closed with status code: 1006 (no reason given)."_qs << true;
        // Lacks the closing brace and the separator; the missing separator alone makes a record
        // incomplete.
        QTest::newRow("record cut") << uR"({"type":1,"target":"NovoPedido")"_qs << none << false
                                    << u"Message is incomplete."_qs << true;
        // A missing type ends the connection, while the unknown type 99 in records_data() is
        // simply skipped.
        QTest::newRow("record without a type") << uR"({"target":"NovoPedido"})"_qs + rs << none
                                               << false << u"Invalid payload."_qs << true;
    }
    void connectionLost() {
        QFETCH(QString, how);
        QFETCH(QString, closeError);
        QFETCH(bool, allowReconnect);
        QFETCH(QString, error);
        QFETCH(bool, reconnects);
        Fixture f;
        QVERIFY(f.connect());
        if (how == u"Close")
            f.hub.sendClose(closeError, allowReconnect);
        else if (how == u"1000")
            f.hub.closeConnections(QWebSocketProtocol::CloseCodeNormal);
        else if (how == u"1001")
            f.hub.closeConnections(QWebSocketProtocol::CloseCodeGoingAway);
        else if (how == u"drop")
            f.hub.dropConnections();
        else
            f.hub.sendFrame(how);
        // Mirrors record(): rows without an error expect the signal to carry no text at all.
        const QString detail = error.isEmpty() ? u"-"_qs : error;

        if (!reconnects) {
            QTRY_COMPARE(f.events, QStringList{u"closed: "_qs + detail});
            QCOMPARE(f.connection->state(), State::Disconnected);
            QTRY_COMPARE(f.hub.openConnections(), 0);
            // Time enough for any of the default delays to pass; the count stays at the one
            // negotiation of the first connect.
            f.clock.advance(60s);
            QCoreApplication::processEvents();
            QCOMPARE(f.hub.negotiations().size(), 1);
        } else {
            QTRY_COMPARE(f.events,
                         (QStringList{u"reconnecting: "_qs + detail, u"reconnected: conn-2"_qs}));
            QCOMPARE(f.connection->state(), State::Connected);
            QCOMPARE(f.connection->connectionId(), u"conn-2"_qs);
            // The new token shows that the reconnection negotiated afresh rather than reusing the
            // old one.
            QCOMPARE(f.hub.upgrades().last().query.toString(), u"id=token-2"_qs);
            QVERIFY(carries(f.hub.upgrades().last(), f.headers));
            // The handlers still answer on the new connection.
            QTRY_COMPARE(f.hub.openConnections(), 1);
            f.hub.sendInvocation(u"NovoPedido"_qs, QJsonArray{1});
            QTRY_COMPARE(f.calls, QStringList{u"NovoPedido [1]"_qs});
        }
        QCOMPARE(f.wrongStates, QStringList());
    }

    // After 0, 2, 10 and 30 seconds; each attempt a full negotiate and handshake.
    void reconnectSequence_data() {
        // Attempts are numbered from 1, so 0 matches none and the hub refuses all four.
        QTest::addColumn<int>("succeedsOn");
        QTest::newRow("gives up after the fourth attempt") << 0;
        QTest::newRow("second attempt") << 2;
        QTest::newRow("fourth attempt") << 4;
    }
    void reconnectSequence() {
        QFETCH(int, succeedsOn);
        Fixture f;
        QVERIFY(f.connect());
        // Set before closing, because the first attempt follows without any delay.
        f.hub.setRefuseConnections(true);
        f.hub.closeConnections();
        QTRY_COMPARE(f.events, QStringList{u"reconnecting: -"_qs});
        const QList<int> delays{0, 2000, 10000, 30000};
        // The first connect has already negotiated once, so the hub has seen n requests before
        // attempt n and n + 1 after it. For attempt 3: the timer shows 10000, after 9999 ms the
        // count is still 3, and the last millisecond brings it to 4.
        for (int attempt = 1; attempt <= 4; ++attempt) {
            if (attempt == succeedsOn)
                f.hub.setRefuseConnections(false);
            if (delays[attempt - 1] > 0) {
                // The previous attempt has failed and its delay runs.
                QTRY_COMPARE(f.clock.msUntilNextTimer(), delays[attempt - 1]);
                // Stops 1 ms short, which catches an attempt that comes too early as well as one
                // that comes too late.
                f.clock.advance(std::chrono::milliseconds(delays[attempt - 1] - 1));
                QCOMPARE(f.clock.msUntilNextTimer(), 1);
                QCOMPARE(f.hub.negotiations().size(), attempt);
                QCOMPARE(f.connection->state(), State::Reconnecting);
                f.clock.advance(1ms);
            }
            QTRY_COMPARE(f.hub.negotiations().size(), attempt + 1);
            if (attempt == succeedsOn) {
                QTRY_COMPARE(f.connection->state(), State::Connected);
                // Still conn-2 after several refusals: the refused negotiations used up no id.
                // Failed attempts raise no signals of their own either.
                QCOMPARE(f.events, (QStringList{u"reconnecting: -"_qs, u"reconnected: conn-2"_qs}));
                QCOMPARE(f.wrongStates, QStringList());
                return;
            }
        }
        QTRY_COMPARE(f.connection->state(), State::Disconnected);
        QCOMPARE(f.events, (QStringList{u"reconnecting: -"_qs, u"closed: -"_qs}));
        // -1 stands for no timer pending: after giving up, the connection must leave nothing
        // behind.
        QCOMPARE(f.clock.msUntilNextTimer(), -1);
        f.clock.advance(60s);
        QCoreApplication::processEvents();
        // The first connect and four attempts.
        QCOMPARE(f.hub.negotiations().size(), 5);
        QCOMPARE(f.wrongStates, QStringList());
    }

    // stop() closes at once, whatever the connection is doing, and start() works again after it.
    void stop_data() {
        // The start error is filled in for the rows that stop a first start. Those expect no
        // events, as a connection that was not yet established does not report a close.
        QTest::addColumn<QString>("when");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("startError");
        QTest::newRow("connected") << u"connected"_qs << QStringList{u"closed: -"_qs} << QString();
        QTest::newRow("reconnect delay")
            << u"delay"_qs << QStringList{u"reconnecting: -"_qs, u"closed: -"_qs} << QString();
        QTest::newRow("reconnect attempt")
            << u"attempt"_qs << QStringList{u"reconnecting: -"_qs, u"closed: -"_qs} << QString();
        QTest::newRow("first negotiation") << u"negotiation"_qs << QStringList()
                                           << u"The connection was stopped during negotiation."_qs;
        QTest::newRow("first handshake")
            << u"handshake"_qs << QStringList()
            << u"The connection was stopped before the hub handshake could complete."_qs;
    }
    void stop() {
        QFETCH(QString, when);
        QFETCH(QStringList, events);
        QFETCH(QString, startError);
        Fixture f;
        std::shared_ptr<Outcome> starting;
        if (when == u"negotiation" || when == u"handshake") {
            if (when == u"negotiation")
                f.hub.setAnswerNegotiate(false);
            else
                f.hub.setHandshakeAnswer(QString());
            starting = f.start();
            if (when == u"negotiation")
                QTRY_COMPARE(f.hub.negotiations().size(), 1);
            else
                QTRY_COMPARE(f.hub.handshakes().size(), 1);
        } else {
            QVERIFY(f.connect());
            if (when == u"delay") {
                f.hub.setRefuseConnections(true);
                f.hub.closeConnections();
                // The attempt without delay has failed and the second delay has begun, so stop()
                // falls between two attempts.
                QTRY_COMPARE(f.clock.msUntilNextTimer(), 2000);
            } else if (when == u"attempt") {
                f.hub.setAnswerNegotiate(false);
                f.hub.closeConnections();
                // One negotiation from the connect and one from the reconnection, which the hub
                // leaves unanswered, so stop() falls in the middle of an attempt.
                QTRY_COMPARE(f.hub.negotiations().size(), 2);
            }
        }

        const auto stopping = begin(f.connection->stop());
        // Must hold for each row without turning the event loop, even with a request or a socket
        // still open.
        QVERIFY(stopping->done);
        QCOMPARE(stopping->error, QString());
        QCOMPARE(f.connection->state(), State::Disconnected);
        QCOMPARE(f.events, events);
        // Ping, server time-out, reconnect delay and request time-out must all be cancelled; one
        // left running could act on a stopped connection.
        QCOMPARE(f.clock.msUntilNextTimer(), -1);
        if (starting) {
            // The interrupted start has to end with an error, or its caller would wait for ever.
            QTRY_VERIFY(starting->done);
            QCOMPARE(starting->error, startError);
        }
        // The client tells the server that it is leaving, with a record of type 7, before the
        // socket goes.
        if (when == u"connected")
            QTRY_VERIFY(f.hub.received().contains(u"{\"type\":7}"_qs));
        QTRY_COMPARE(f.hub.openConnections(), 0);
        // Taken after the stop because the rows differ: one negotiation in some, more in others.
        // What counts is that 60 seconds add none.
        const qsizetype negotiations = f.hub.negotiations().size();
        f.clock.advance(60s);
        QCoreApplication::processEvents();
        QCOMPARE(f.hub.negotiations().size(), negotiations);
        QCOMPARE(f.events, events);

        // Puts the hub back to normal whatever the row changed, so the last connect tests the
        // connection and not the hub's settings.
        f.hub.setRefuseConnections(false);
        f.hub.setAnswerNegotiate(true);
        f.hub.setHandshakeAnswer(u"{}\x1e"_qs);
        QVERIFY(f.connect());
    }

    void startOnlyFromDisconnected_data() {
        QTest::addColumn<bool>("waitForFirst");
        QTest::newRow("connecting") << false;
        QTest::newRow("connected") << true;
    }
    // The refused call must come back at once and leave the first start alone: that one still
    // succeeds, with a single negotiation.
    void startOnlyFromDisconnected() {
        QFETCH(bool, waitForFirst);
        Fixture f;
        const auto first = f.start();
        if (waitForFirst)
            QTRY_VERIFY(first->done);
        const auto second = f.start();
        QVERIFY(second->done);
        QCOMPARE(second->error,
                 u"Cannot start a HubConnection that is not in the 'Disconnected' state."_qs);
        QTRY_VERIFY(first->done);
        QCOMPARE(first->error, QString());
        QCOMPARE(f.connection->state(), State::Connected);
        QCOMPARE(f.hub.negotiations().size(), 1);
    }

    // Nothing waits for ever: each negotiation, and the opening with its handshake.
    void requestTimeout_data() {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<QString>("error");
        QTest::newRow("negotiation")
            << u"negotiation"_qs
            << u"Failed to complete negotiation with the server: A timeout occurred."_qs;
        QTest::newRow("handshake")
            << u"handshake"_qs
            << u"Timed out opening the WebSocket and waiting for the hub handshake."_qs;
    }
    void requestTimeout() {
        QFETCH(QString, silent);
        QFETCH(QString, error);
        Fixture f;
        if (silent == u"negotiation")
            f.hub.setAnswerNegotiate(false);
        else
            f.hub.setHandshakeAnswer(QString());
        const auto outcome = f.start();
        // Waits until the hub has the request, so the client is known to be waiting on it when the
        // clock is read and advanced.
        if (silent == u"negotiation")
            QTRY_COMPARE(f.hub.negotiations().size(), 1);
        else
            QTRY_COMPARE(f.hub.handshakes().size(), 1);
        // The full limit is left in both rows: opening the socket with its handshake has its own
        // 18 seconds, counted apart from the negotiation before it.
        QCOMPARE(f.clock.msUntilNextTimer(), 18000);
        f.clock.advance(17999ms);
        QCoreApplication::processEvents();
        // One millisecond before the limit the start must still be pending; the events were
        // processed first so that an early failure would show.
        QVERIFY(!outcome->done);
        f.clock.advance(1ms);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->error, error);
        QCOMPARE(f.connection->state(), State::Disconnected);
        QCOMPARE(f.events, QStringList());
        // In the handshake row a socket is open when the time runs out, and the client has to
        // close it.
        QTRY_COMPARE(f.hub.openConnections(), 0);
    }

    // Without reconnect delays a lost connection closes with its error.
    void noReconnectDelays() {
        // The same close with code 1001 reconnects in connectionLost(). With an empty list the
        // "reconnecting" signal is skipped and the error goes straight to "closed".
        Fixture f(u"/hub"_qs, {});
        QVERIFY(f.connect());
        f.hub.closeConnections(QWebSocketProtocol::CloseCodeGoingAway);
        QTRY_COMPARE(
            f.events,
            QStringList{u"closed: WebSocket closed with status code: 1001 (no reason given)."_qs});
        QCOMPARE(f.connection->state(), State::Disconnected);
        QCOMPARE(f.hub.negotiations().size(), 1);
    }

    // The connection may go while a start or a reconnection waits.
    void destroyedWhileWaiting_data() {
        QTest::addColumn<bool>("reconnecting");
        QTest::newRow("negotiating") << false;
        QTest::newRow("reconnect delay") << true;
    }
    // Deletes the object while one of its coroutines is suspended. What wakes up later must notice
    // this and not touch the connection any more.
    void destroyedWhileWaiting() {
        QFETCH(bool, reconnecting);
        Fixture f;
        std::shared_ptr<Outcome> starting;
        if (reconnecting) {
            QVERIFY(f.connect());
            f.hub.setRefuseConnections(true);
            f.hub.closeConnections();
            QTRY_COMPARE(f.clock.msUntilNextTimer(), 2000);
        } else {
            f.hub.setAnswerNegotiate(false);
            starting = f.start();
            QTRY_COMPARE(f.hub.negotiations().size(), 1);
        }
        const qsizetype negotiations = f.hub.negotiations().size();
        // From here on f.connection is null, so the checks below use the hub, the clock and the
        // outcome.
        f.connection.reset();
        if (starting) {
            // The pending start ends with an error of its own instead of staying suspended.
            QTRY_VERIFY(starting->done);
            QCOMPARE(starting->error, u"The connection was destroyed."_qs);
        }
        // Would fire a reconnect delay that outlived its connection and so bring one more
        // negotiation.
        f.clock.advance(60s);
        QCoreApplication::processEvents();
        QCOMPARE(f.hub.negotiations().size(), negotiations);
        QCOMPARE(f.clock.msUntilNextTimer(), -1);
    }
};

// Provides a QCoreApplication, whose event loop the sockets and the QTRY macros need, without
// requiring a display.
QTEST_GUILESS_MAIN(TstHubConnection)
#include "tst_hub_connection.moc"
