/*
 * Tests the core utilities: exception texts and their reporting, time-based ids, the clocks,
 * application settings and bindable-property storage. Timing tests mostly use a FakeClock, which
 * moves only when advance() is called, so they check exact tick orders without waiting. Settings
 * tests write a small ini file in a temporary working directory or set environment variables, load
 * AppSettings and compare the parsed Board. Those variables belong to the whole process, so they
 * are removed right after loading, before a failing comparison can leave the function and pass
 * them on to the next test.
 */
#include "fake_clock.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/error_handler.h"
#include "utils/core/property_update_group.h"
#include "utils/core/uuid_utils.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <vector>

// Four bindable properties: observing all of them fills the first binding table.
class Quatro : public QObject {
    Q_OBJECT
    Q_PROPERTY(int a READ a NOTIFY mudou BINDABLE bindableA)
    Q_PROPERTY(int b READ b NOTIFY mudou BINDABLE bindableB)
    Q_PROPERTY(int c READ c NOTIFY mudou BINDABLE bindableC)
    Q_PROPERTY(int d READ d NOTIFY mudou BINDABLE bindableD)
public:
    int a() const { return m_a; }
    int b() const { return m_b; }
    int c() const { return m_c; }
    int d() const { return m_d; }
    // A QBindable made from the property's address gives access to its observers, and so lets
    // observarTodas attach to it without going through the signal.
    QBindable<int> bindableA() { return &m_a; }
    QBindable<int> bindableB() { return &m_b; }
    QBindable<int> bindableC() { return &m_c; }
    QBindable<int> bindableD() { return &m_d; }

    // The caller must keep the returned vector: a QPropertyNotifier detaches its callback when
    // destroyed, and the property would then have no observer again.
    std::vector<QPropertyNotifier> observarTodas() {
        std::vector<QPropertyNotifier> notificadores;
        for (QBindable<int> bindable : {bindableA(), bindableB(), bindableC(), bindableD()})
            notificadores.push_back(bindable.addNotifier([] {}));
        return notificadores;
    }

signals:
    void mudou();

public:
    // The macro passes the signal as a template argument, so mudou has to be declared above these
    // lines. The members are public because reservedBindingsStayPut needs their addresses to look
    // up their binding data.
    Q_OBJECT_BINDABLE_PROPERTY(Quatro, int, m_a, &Quatro::mudou)
    Q_OBJECT_BINDABLE_PROPERTY(Quatro, int, m_b, &Quatro::mudou)
    Q_OBJECT_BINDABLE_PROPERTY(Quatro, int, m_c, &Quatro::mudou)
    Q_OBJECT_BINDABLE_PROPERTY(Quatro, int, m_d, &Quatro::mudou)
};

class TstCore : public QObject {
    Q_OBJECT
private slots:
    void exceptionTextAndStack() {
        const AppException error(u"Aplicativo não está vinculado."_qs);
        QCOMPARE(error.toString(), u"Exception: Aplicativo não está vinculado."_qs);
        // what() gives the same text in UTF-8, so the accented "não" must survive the round trip.
        QCOMPARE(QString::fromUtf8(error.what()), error.toString());
        QVERIFY(!error.stackTrace().isEmpty());
        QCOMPARE(errorText(std::make_exception_ptr(error)), error.toString());
        // A foreign exception gives its bare text. The "Exception: " prefix belongs to
        // AppException.
        QCOMPARE(errorText(std::make_exception_ptr(std::runtime_error("x"))), u"x"_qs);
    }

    // One printed form for every failure, with a stack even when what was thrown carries none.
    void printError_data() {
        // The thrown column is a code that the test turns into an exception: 0 for AppException, 1
        // for std::runtime_error, and any other value for a plain int.
        QTest::addColumn<QString>("context");
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QString>("label");
        QTest::newRow("ours") << u"Pedidos"_qs << 0 << u"Pedidos: Exception: falhou"_qs;
        QTest::newRow("std::exception, no context") << QString() << 1 << u"falhou"_qs;
        QTest::newRow("anything else") << u"Pedidos"_qs << 2 << u"Pedidos: Erro desconhecido"_qs;
    }
    // This slot has the same name as the free function it tests and hides it, which is why the
    // call at the end is written with a leading "::".
    void printError() {
        QFETCH(QString, context);
        QFETCH(int, thrown);
        QFETCH(QString, label);
        const std::exception_ptr error =
            thrown == 0   ? std::make_exception_ptr(AppException(u"falhou"_qs))
            : thrown == 1 ? std::make_exception_ptr(std::runtime_error("falhou"))
                          : std::make_exception_ptr(42);
        // Announced before the call, because Qt Test fails the test if the expected message does
        // not come. The label must open the message and a frame "#0" must follow on the next line.
        // The dot also matches line breaks, so the stack may be of any length.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(u'^' + QRegularExpression::escape(label) + u"\n#0 .+"_qs,
                               QRegularExpression::DotMatchesEverythingOption));
        ::printError(context, error);
    }

    void fireAndForgetReportsFailures() {
        QSignalSpy spy(ErrorHandler::instance(), &ErrorHandler::errorReported);
        fireAndForget(
            []() -> QCoro::Task<> {
                // The pause lets fireAndForget return before the failure happens, so the exception
                // has no caller left to catch it and can only arrive through the signal. No
                // FakeClock exists here, so this is real time.
                co_await Clock::instance()->sleep(std::chrono::milliseconds(1));
                throw AppException(u"falhou"_qs);
            }(),
            u"telemetria"_qs);
        // Spins the event loop until the report arrives. The signal's first argument is then the
        // text, and its third the context passed in.
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), u"Exception: falhou"_qs);
        QCOMPARE(spy.at(0).at(2).toString(), u"telemetria"_qs);
    }

    void uuidIsTimeBasedAndUnique() {
        // Made back to back, ids that depended on the clock reading alone could repeat, and the
        // set would end up smaller than 1000.
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString id = UuidUtils::v1();
            // 32 hexadecimal digits and 4 hyphens. The version is at index 14, after 8 digits, a
            // hyphen, 4 digits and another hyphen.
            QCOMPARE(id.size(), 36);
            QCOMPARE(id.at(14), u'1'); // version nibble
            QCOMPARE(id, id.toLower());
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 1000);
    }

    void fakeClockFiresInOrder() {
        FakeClock clock;
        QStringList events;
        auto fast = clock.every(std::chrono::seconds(1));
        auto slow = clock.every(std::chrono::milliseconds(2500));
        connect(fast.get(), &ClockTicker::tick, this, [&] { events << u"f"_qs; });
        connect(slow.get(), &ClockTicker::tick, this, [&] { events << u"s"_qs; });
        // The fast ticker fires at 1, 2, 3, 4 and 5 s and the slow one at 2.5 and 5 s, giving
        // "ff", "s", "fff", "s". At 5 s both are due, and the one created first goes first.
        clock.advance(std::chrono::seconds(5));
        QCOMPARE(events.join(QString()), u"ffsfffs"_qs);
        // With the fast ticker stopped, the next five seconds add only the slow ticks at 7.5 and
        // 10 s, so "ss" is appended.
        fast->stop();
        clock.advance(std::chrono::seconds(5));
        QCOMPARE(events.join(QString()), u"ffsfffsss"_qs);
    }

    void fakeClockEndsSleeps() {
        FakeClock clock;
        const QDateTime start = clock.now();
        bool done = false;
        // Parameters, not captures: the lambda object is gone once the coroutine suspends.
        auto task = [](bool *finished) -> QCoro::Task<> {
            co_await Clock::instance()->sleep(std::chrono::seconds(5));
            *finished = true;
        }(&done);
        // After 4 of the 5 seconds the sleep must still hold. The last second ends it inside
        // advance() itself, since the flag is checked without running the event loop in between.
        clock.advance(std::chrono::seconds(4));
        QVERIFY(!done);
        clock.advance(std::chrono::seconds(1));
        QVERIFY(done);
        // The clock's date moves together with its timers: 4 s and 1 s make 5.
        QCOMPARE(start.secsTo(clock.now()), 5);
    }

    void sharedSecondTickerRunsOnlyWhileListenedTo() {
        FakeClock clock;
        ClockTicker *ticker = clock.secondTicker();
        // Asking for the ticker starts nothing. The timer appears with the first connection.
        QCOMPARE(clock.activeTimers(), 0);
        int ticks = 0;
        auto a = connect(ticker, &ClockTicker::tick, this, [&] { ++ticks; });
        auto b = connect(ticker, &ClockTicker::tick, this, [&] { ++ticks; });
        // Two listeners share one timer, and each gets its own call: 3 seconds times 2 listeners
        // make 6 ticks.
        QCOMPARE(clock.activeTimers(), 1);
        clock.advance(std::chrono::seconds(3));
        QCOMPARE(ticks, 6);
        disconnect(a);
        // Gives a deferred stop the chance to run, so that the check shows the timer surviving on
        // the remaining listener and not merely a stop that is still queued.
        QCoreApplication::processEvents();
        QCOMPARE(clock.activeTimers(), 1);
        disconnect(b);
        // Polled because the timer need not stop within disconnect() itself.
        QTRY_COMPARE(clock.activeTimers(), 0);
        // A new listener starts it again.
        connect(ticker, &ClockTicker::tick, this, [&] { ++ticks; });
        QCOMPARE(clock.activeTimers(), 1);
    }

    // A single tick that activity pushes back, as a connection's time-out uses it.
    void afterTicksOnceAndRestarts() {
        FakeClock clock;
        int ticks = 0;
        auto timeout = clock.after(std::chrono::seconds(5));
        connect(timeout.get(), &ClockTicker::tick, this, [&] { ++ticks; });
        clock.advance(std::chrono::seconds(4));
        // Restarted at 4 s, the tick is due at 9 s instead of 5. At 8 s there is still none, and
        // at 9 s there is exactly one.
        timeout->restart();
        clock.advance(std::chrono::seconds(4));
        QCOMPARE(ticks, 0);
        clock.advance(std::chrono::seconds(1));
        QCOMPARE(ticks, 1);
        clock.advance(std::chrono::seconds(20));
        QCOMPARE(ticks, 1);
        // -1 means that no timer is pending: a fired one-shot leaves nothing behind on the clock.
        QCOMPARE(clock.msUntilNextTimer(), -1);
        // Once fired it can be armed again, and stopped.
        timeout->restart();
        // The full 5 seconds count again from the restart, with nothing carried over from the
        // first run.
        QCOMPARE(clock.msUntilNextTimer(), 5000);
        clock.advance(std::chrono::seconds(5));
        QCOMPARE(ticks, 2);
        timeout->restart();
        // A stop directly after a restart cancels it, so the count stays at 2 although 10 seconds
        // pass.
        timeout->stop();
        clock.advance(std::chrono::seconds(10));
        QCOMPARE(ticks, 2);
    }

    void systemClockAfterRestartsOnceFired() {
        // The same rule on the real clock: a one-shot that has fired can be armed again.
        // QTRY_COMPARE waits on the event loop, so no exact timing is assumed.
        SystemClock clock;
        int ticks = 0;
        auto timeout = clock.after(std::chrono::milliseconds(1));
        connect(timeout.get(), &ClockTicker::tick, this, [&] { ++ticks; });
        QTRY_COMPARE(ticks, 1);
        timeout->restart();
        QTRY_COMPARE(ticks, 2);
    }

    void settingsFromFileAndEnvironment() {
        ScopedWorkingDir dir;
        QFile ini(dir.path() + u"/custom.ini"_qs);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file sets a telemetry key that the environment also sets, to show which wins, and a
        // pairing URL that only the file sets.
        ini.write("[pairing]\nurl=ws://pareamento:9000\n[telemetry]\nkey=abc\n");
        ini.close();

        // The environment replaces the file's value: "from-env" is read, not "abc".
        qputenv("TAVRIK_TELEMETRY_KEY", "from-env");
        const AppSettings settings = AppSettings::load(ini.fileName());
        qunsetenv("TAVRIK_TELEMETRY_KEY");
        QCOMPARE(settings.pairingUrl, u"ws://pareamento:9000"_qs);
        QCOMPARE(settings.telemetryKey, u"from-env"_qs);
        // Unset values keep their demonstration defaults.
        QCOMPARE(settings.testCnpj, u"11222333000181"_qs);

        // A file that does not exist is no error. The defaults apply, and the pairing key has
        // none.
        const AppSettings missing = AppSettings::load(dir.path() + u"/none.ini"_qs);
        QCOMPARE(missing.testCnpj, u"11222333000181"_qs);
        QVERIFY(missing.pairingKey.isEmpty());
    }

    // mode picks the screen; anything but the two names keeps the board.
    void boardMode_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("retirada");
        QTest::newRow("retirada") << u"retirada"_qs << true;
        // Blanks around the word and its letter case do not matter, so " Retirada " selects the
        // pickup screen too.
        QTest::newRow("case and spaces") << u" Retirada "_qs << true;
        QTest::newRow("cozinha") << u"cozinha"_qs << false;
        QTest::newRow("unknown") << u"balcao"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }
    void boardMode() {
        QFETCH(QString, valor);
        QFETCH(bool, retirada);
        // The path does not exist, so nothing is read from a file. The text is then assigned
        // directly, and board() interprets it when called.
        AppSettings settings = AppSettings::load(u"/nonexistent/tavrik.ini"_qs);
        settings.boardMode = valor;
        QCOMPARE(settings.board().retirada, retirada);
    }

    // expo_stations: ids trimmed and distinct in the order written, or all.
    void boardExpoStations_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("estacoes");
        QTest::addColumn<bool>("todas");
        QTest::newRow("empty: off") << QString() << QStringList() << false;
        // Commas and blanks alone leave no id once the entries are trimmed and empty ones dropped,
        // so this equals an unset value.
        QTest::newRow("blank entries: off") << u" , ,"_qs << QStringList() << false;
        QTest::newRow("list") << u"3, 1 ,7"_qs << QStringList{u"3"_qs, u"1"_qs, u"7"_qs} << false;
        // The first occurrence keeps its place: "2,2,5,2" becomes 2, 5.
        QTest::newRow("repeated once") << u"2,2,5,2"_qs << QStringList{u"2"_qs, u"5"_qs} << false;
        QTest::newRow("all") << u" ALL "_qs << QStringList() << true;
        // "all" has its special meaning only as the whole value. In a list it is an id like the
        // others.
        QTest::newRow("all among ids is an id")
            << u"1,all"_qs << QStringList{u"1"_qs, u"all"_qs} << false;
    }
    void boardExpoStations() {
        QFETCH(QString, valor);
        QFETCH(QStringList, estacoes);
        QFETCH(bool, todas);
        AppSettings settings = AppSettings::load(u"/nonexistent/tavrik.ini"_qs);
        settings.boardExpoStations = valor;
        const AppSettings::Board board = settings.board();
        QCOMPARE(board.expoStations, estacoes);
        QCOMPARE(board.expoAll, todas);
        // expo() is true in either case, for named stations or for all of them, and false only
        // when neither is given.
        QCOMPARE(board.expo(), todas || !estacoes.isEmpty());
    }

    // The documented example holds every setting with the values the code falls back to.
    void exampleFileMatchesDefaults() {
        const QString example = fonteDoTeste("/config/tavrik.example.ini");
        QVERIFY(QFile::exists(example));
        // QSettings names keys as "group/key" and the two lists may come in different orders, so
        // both are sorted. Comparing them whole finds a key missing on either side.
        QStringList documented = QSettings(example, QSettings::IniFormat).allKeys();
        QStringList known = AppSettings::keys();
        documented.sort();
        known.sort();
        QCOMPARE(documented, known);

        ScopedWorkingDir dir;
        const AppSettings fromExample = AppSettings::load(example);
        // The temporary directory is new and empty, so "none.ini" is certain not to exist and the
        // load yields pure defaults.
        const AppSettings defaults = AppSettings::load(dir.path() + u"/none.ini"_qs);
        QCOMPARE(fromExample.testName, defaults.testName);
        QCOMPARE(fromExample.testCnpj, defaults.testCnpj);
        QCOMPARE(fromExample.pairingUrl, defaults.pairingUrl);
        QCOMPARE(fromExample.cloudApiUrl, defaults.cloudApiUrl);
        QCOMPARE(fromExample.telemetryUrl, defaults.telemetryUrl);
        // Values are compared one by one. For a new setting the key comparison above covers only
        // its name, so its value needs a line of its own here.
        const AppSettings::Board exemplo = fromExample.board();
        const AppSettings::Board padrao = defaults.board();
        QCOMPARE(exemplo.warnMinutes, padrao.warnMinutes);
        QCOMPARE(exemplo.lateMinutes, padrao.lateMinutes);
        QCOMPARE(exemplo.autoReconnect, padrao.autoReconnect);
        QCOMPARE(exemplo.keyboard, padrao.keyboard);
        QCOMPARE(exemplo.recallHours, padrao.recallHours);
        QCOMPARE(exemplo.allDay, padrao.allDay);
        QCOMPARE(exemplo.typeColors, padrao.typeColors);
        QCOMPARE(exemplo.colorMesa, padrao.colorMesa);
        QCOMPARE(exemplo.colorComanda, padrao.colorComanda);
        QCOMPARE(exemplo.colorBalcao, padrao.colorBalcao);
        QCOMPARE(exemplo.colorDelivery, padrao.colorDelivery);
        QCOMPARE(exemplo.colorRetirada, padrao.colorRetirada);
        QCOMPARE(exemplo.attentionWords, padrao.attentionWords);
        // The text default and the built-in one are the same list.
        QCOMPARE(padrao.attentionWords, AppSettings::Board().attentionWords);
        QCOMPARE(exemplo.speed, padrao.speed);
        QCOMPARE(exemplo.retirada, padrao.retirada);
        QCOMPARE(exemplo.pickupMinutes, padrao.pickupMinutes);
        QCOMPARE(exemplo.changedMinutes, padrao.changedMinutes);
        QCOMPARE(exemplo.expo(), padrao.expo());
    }

    // A number or switch that cannot be read keeps its default instead of turning a feature off.
    // Observers that come after construction, as a screen's bindings do, never move a reserved
    // object's binding table, so a group that writes to it and then reads it stays sound.
    void reservedBindingsStayPut() {
        // The counterexample: an object that is fully observed without a reservation does not
        // count as reserved.
        Quatro cheio;
        // Held in a variable so that the notifiers stay attached while the check runs.
        const auto observadores = cheio.observarTodas();
        QVERIFY(!bindingsReserved(&cheio));

        Quatro quatro;
        reserveBindings(&quatro);
        QVERIFY(bindingsReserved(&quatro));
        // The address of m_a's entry in the binding table. If the table were reallocated as
        // observers join, the entry would move and the comparison further down would differ.
        const auto *lugar = quatro.bindingStorage()->bindingData(&quatro.m_a);
        // This binding is the first observer of m_a. The four notifiers that follow then add
        // entries for the other properties, which is when an unreserved table would have to grow.
        QProperty<int> dobro;
        dobro.setBinding([&] { return quatro.m_a * 2; });
        const auto depois = quatro.observarTodas();
        {
            // Inside the group, a write to m_a is followed by a new binding that reads m_d and so
            // registers one more observer. This is the moment at which a moving table would do
            // harm. The braces end the group before the checks.
            const PropertyUpdateGroup acao;
            quatro.m_a = 1;
            QProperty<int> leitura;
            leitura.setBinding([&] { return quatro.m_d.value(); });
        }
        QCOMPARE(quatro.bindingStorage()->bindingData(&quatro.m_a), lugar);
        // The binding followed the write made in the group, 1 * 2, and still follows one made
        // outside it, 5 * 2, so its link to m_a is intact.
        QCOMPARE(dobro.value(), 2);
        quatro.m_a = 5;
        QCOMPARE(dobro.value(), 10);
        QVERIFY(bindingsReserved(&quatro));
    }

    // Each row tests a number and a switch at once, and the two are independent. The fallbacks are
    // 10 minutes and true, so a row with an unreadable switch expects true.
    void boardOptions_data() {
        QTest::addColumn<QByteArray>("minutos");
        QTest::addColumn<QByteArray>("chave");
        QTest::addColumn<int>("minutosLidos");
        QTest::addColumn<bool>("chaveLida");
        QTest::newRow("valores") << QByteArray("15") << QByteArray("false") << 15 << false;
        // Zero is a valid number of minutes and must not be confused with an unreadable one, which
        // would give 10.
        QTest::newRow("zero desliga") << QByteArray("0") << QByteArray("0") << 0 << false;
        QTest::newRow("espaços e maiúsculas")
            << QByteArray(" 7 ") << QByteArray(" OFF ") << 7 << false;
        QTest::newRow("ligado") << QByteArray("3") << QByteArray("yes") << 3 << true;
        QTest::newRow("texto") << QByteArray("dez") << QByteArray("talvez") << 10 << true;
        QTest::newRow("negativo") << QByteArray("-5") << QByteArray("") << 10 << true;
        // 99999999999 does not fit a 32-bit int, whose maximum is 2147483647. It is refused whole,
        // not cut down to some other number. As a switch, "2" is no known word and gives the
        // default.
        QTest::newRow("enorme") << QByteArray("99999999999") << QByteArray("2") << 10 << true;
        // A fraction is refused, not rounded: "2.5" gives 10, not 2 or 3.
        QTest::newRow("fração") << QByteArray("2.5") << QByteArray("true") << 10 << true;
    }
    void boardOptions() {
        QFETCH(QByteArray, minutos);
        QFETCH(QByteArray, chave);
        QFETCH(int, minutosLidos);
        QFETCH(bool, chaveLida);
        ScopedWorkingDir dir;
        // Both values come through the environment, as the ini file does not exist. A variable is
        // named after its group and key, in capitals.
        qputenv("TAVRIK_BOARD_WARN_MINUTES", minutos);
        qputenv("TAVRIK_BOARD_AUTO_RECONNECT", chave);
        const AppSettings::Board board = AppSettings::load(dir.path() + u"/none.ini"_qs).board();
        qunsetenv("TAVRIK_BOARD_WARN_MINUTES");
        qunsetenv("TAVRIK_BOARD_AUTO_RECONNECT");
        QCOMPARE(board.warnMinutes, minutosLidos);
        QCOMPARE(board.autoReconnect, chaveLida);
        // No row sets this one, so it shows that a bad value does not disturb its neighbours.
        QCOMPARE(board.lateMinutes, 20);
    }

    // A colour as the file holds it ("#" included, which an ini file could take for a comment);
    // one that cannot be read is named in a Portuguese warning and replaced by its default.
    void boardColors_data() {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("lida");
        QTest::addColumn<QString>("aviso");
        // Taken from a default Board, so the rows follow if the default colour changes.
        const QString padrao = AppSettings::Board().colorComanda;
        QTest::newRow("código") << QByteArray("#FF8800") << u"#ff8800"_qs << QString();
        // In the short form each digit is doubled: "#f80" is read as "#ff8800".
        QTest::newRow("código curto") << QByteArray("#f80") << u"#ff8800"_qs << QString();
        // With eight digits the first pair is the opacity, and it is kept in the result.
        QTest::newRow("transparência") << QByteArray("#80ff8800") << u"#80ff8800"_qs << QString();
        QTest::newRow("espaços e maiúsculas")
            << QByteArray("  #00838F ") << u"#00838f"_qs << QString();
        QTest::newRow("entre aspas") << QByteArray("\"#00838f\"") << u"#00838f"_qs << QString();
        QTest::newRow("nome em português")
            << QByteArray("azul") << padrao << u"Cor inválida em board/color_comanda: \"azul\""_qs;
        // English colour names are refused as well, although Qt itself would accept "navy". The
        // warning tells the user which form to write.
        QTest::newRow("nome em inglês")
            << QByteArray("navy") << padrao
            << u"board/color_comanda: \"navy\" (use o código #RRGGBB, como #1565C0)"_qs;
        QTest::newRow("letra que não é hexadecimal")
            << QByteArray("#12345g") << padrao << u"board/color_comanda: \"#12345g\""_qs;
        QTest::newRow("código incompleto")
            << QByteArray("#12345") << padrao << u"board/color_comanda: \"#12345\""_qs;
        QTest::newRow("sem cerquilha")
            << QByteArray("1565c0") << padrao << u"board/color_comanda: \"1565c0\""_qs;
        QTest::newRow("vazio") << QByteArray("") << padrao << u"board/color_comanda: \"\""_qs;
    }
    void boardColors() {
        QFETCH(QByteArray, linha);
        QFETCH(QString, lida);
        QFETCH(QString, aviso);
        ScopedWorkingDir dir;
        QFile ini(dir.path() + u"/tavrik.ini"_qs);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The second line shows that a "#" in the colour does not swallow what follows:
        // type_colors must still be read as false.
        ini.write("[board]\ncolor_comanda=" + linha + "\ntype_colors=false\n");
        ini.close();
        // An empty warning column means that the load must be silent, so any warning fails the
        // test. Otherwise the warning must name the bad value and end with the colour used
        // instead, which in those rows is the default. Both are set up before loading, when the
        // warning is printed.
        if (aviso.isEmpty())
            QTest::failOnWarning(QRegularExpression(u".*"_qs));
        else
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(aviso) +
                                                    u".*; usando "_qs + lida + u"\\.$"_qs));
        const AppSettings::Board board = AppSettings::load(ini.fileName()).board();
        QCOMPARE(board.colorComanda, lida);
        QCOMPARE(board.typeColors, false);
        // A bad colour replaces only itself. The neighbouring one keeps its own default.
        QCOMPARE(board.colorMesa, AppSettings::Board().colorMesa);
    }

    // The list is split at commas, whether the file quotes it or not; an empty value (also from
    // the environment) switches the marking off.
    void boardAttentionWords_data() {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QByteArray>("ambiente");
        QTest::addColumn<QStringList>("lidas");
        // QByteArray() is null and means "not given", while QByteArray("") is given but empty. The
        // test depends on this difference for the environment column.
        QTest::newRow("padrão") << QByteArray() << QByteArray()
                                << AppSettings::Board().attentionWords;
        QTest::newRow("lista") << QByteArray("attention_words=camarão, amendoim") << QByteArray()
                               << QStringList{u"camarão"_qs, u"amendoim"_qs};
        QTest::newRow("entre aspas")
            << QByteArray("attention_words=\"camarão, sem glúten\"") << QByteArray()
            << QStringList{u"camarão"_qs, u"sem glúten"_qs};
        QTest::newRow("uma só") << QByteArray("attention_words=pimenta") << QByteArray()
                                << QStringList{u"pimenta"_qs};
        // Blank entries are dropped, so ", ,vegano,,": leaves a single word.
        QTest::newRow("vírgulas soltas") << QByteArray("attention_words=\", ,vegano,,\"")
                                         << QByteArray() << QStringList{u"vegano"_qs};
        QTest::newRow("vazia desliga")
            << QByteArray("attention_words=") << QByteArray() << QStringList();
        // The environment replaces the file's list and is not merged with it: "camarão" is gone,
        // and the words are trimmed.
        QTest::newRow("ambiente") << QByteArray("attention_words=camarão")
                                  << QByteArray("ovo,  leite ")
                                  << QStringList{u"ovo"_qs, u"leite"_qs};
        QTest::newRow("ambiente vazio desliga") << QByteArray() << QByteArray("") << QStringList();
    }
    void boardAttentionWords() {
        QFETCH(QByteArray, linha);
        QFETCH(QByteArray, ambiente);
        QFETCH(QStringList, lidas);
        ScopedWorkingDir dir;
        QFile ini(dir.path() + u"/tavrik.ini"_qs);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[board]\n" + linha + "\n");
        ini.close();
        // isNull, not isEmpty: an empty variable must really be set in order to switch the marking
        // off, whereas a null one leaves the file or the default in charge.
        if (!ambiente.isNull())
            qputenv("TAVRIK_BOARD_ATTENTION_WORDS", ambiente);
        const AppSettings::Board board = AppSettings::load(ini.fileName()).board();
        qunsetenv("TAVRIK_BOARD_ATTENTION_WORDS");
        QCOMPARE(board.attentionWords, lidas);
    }

    void configPathFollowsEnvironment() {
        ScopedWorkingDir dir;
        // The process may have inherited this variable, which would hide the fallback to the
        // working directory.
        qunsetenv("TAVRIK_CONFIG");
        QCOMPARE(AppSettings::configPath(), QDir::current().filePath(u"tavrik.ini"_qs));
        // The path is returned as it stands. The file need not exist for this check.
        qputenv("TAVRIK_CONFIG", "/etc/tavrik/x.ini");
        QCOMPARE(AppSettings::configPath(), u"/etc/tavrik/x.ini"_qs);
        qunsetenv("TAVRIK_CONFIG");
    }
};

QTEST_GUILESS_MAIN(TstCore)
#include "tst_core.moc"
