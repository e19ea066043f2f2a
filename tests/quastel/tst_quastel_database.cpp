/*
 * Runs real SQL through QuastelDatabase and checks the rows, the error texts and the number of
 * connections left on the server. Coroutines are driven to their end from plain test slots by
 * await(), while falha() turns a failed task into its message. Setup statements and notifications
 * usually go through a throwaway gateway from database(), so the gateway under test sees them as
 * the work of another client. The tests share one table, rebuilt before each of them, and one
 * working folder that collects the logs. Effects that arrive later, such as a notification or a
 * closed socket, are awaited with the QTRY macros, which keep the event loop running.
 */
#include "app/shared/database/quastel/quastel_database.h"
#include "fake_clock.h"
#include "tcp_proxy.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <ctime>

// The gateway to the point-of-sale database, against the throwaway PostgreSQL server that
// scripts/test starts (TAVRIK_QUASTEL_DB_PORT and TAVRIK_QUASTEL_DB_PASSWORD).
class TstQuastelDatabase : public QObject {
    Q_OBJECT

    ScopedWorkingDir m_dir; // the error log goes here
    // Filled in by initTestCase(). When it is empty the whole run is skipped, so the tests can
    // count on a value here.
    QString m_porta;

    // Makes the address source that a gateway takes as its constructor argument. The port is
    // captured by value, so the source stays valid after this call returns. std::nullopt would
    // mean that no port was given.
    QuastelDatabase::LerEndereco endereco(std::optional<QString> porta) const {
        return [porta]() -> QCoro::Task<QuastelDatabase::Endereco> {
            co_return QuastelDatabase::Endereco{u"127.0.0.1"_qs, porta};
        };
    }
    // A new gateway at each call, with no connection shared with earlier ones. As a temporary in
    // await(database()->rawQuery(...)) it lives until the end of the full expression, so it
    // outlasts the query it runs.
    std::unique_ptr<QuastelDatabase> database() const {
        return std::make_unique<QuastelDatabase>(endereco(m_porta));
    }
    // Our connections still open on the server, seen from another one.
    int conexoesAbertas() const {
        // pg_backend_pid() leaves out the connection that does the counting, so 0 means that
        // nothing else is open. The server may take a moment to drop a closed connection, which is
        // why callers often poll this with QTRY_COMPARE.
        const auto rows = await(database()->rawQuery(
            u"SELECT count(*) AS n FROM pg_stat_activity "
            "WHERE application_name = 'Tavrik' AND pid <> pg_backend_pid()"_qs));
        return rows.first().value(u"n"_qs).toInt();
    }
    // Reads over a connection of its own, so it sees committed rows and not those of a transaction
    // still in progress.
    QStringList nomes() const {
        QStringList result;
        for (const QVariantMap &row :
             await(database()->rawQuery(u"SELECT nome FROM tst_quastel ORDER BY id"_qs)))
            result << row.value(u"nome"_qs).toString();
        return result;
    }
    // Returns the message of the AppException that the task ends with, or an empty string when it
    // succeeds. Exceptions of other types pass through and fail the test. Callers pass a lambda
    // called on the spot: its closure lives until the full expression ends, so the captures stay
    // valid while the task is awaited here.
    static QString falha(QCoro::Task<> task) {
        try {
            await(std::move(task));
        } catch (const AppException &e) {
            return e.message();
        }
        return {};
    }

private slots:
    void initTestCase() {
        m_porta = qEnvironmentVariable("TAVRIK_QUASTEL_DB_PORT");
        // QSKIP inside initTestCase() skips the other test functions too, not just this one.
        if (m_porta.isEmpty())
            QSKIP("Sem servidor PostgreSQL de teste: rode pelo scripts/test.");
        // A fixed zone gives the Qt::LocalTime values below the same meaning on any machine.
        // tzset() has to follow the change of TZ, because the C library keeps the zone it has
        // already read.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
        AppSettings::reload();
    }

    void init() {
        // Runs before each test. Dropping the table, rather than emptying it, also restarts the
        // serial, so the first row inserted gets id 1; selectOnOneTable() depends on that.
        await(database()->rawQuery(u"DROP TABLE IF EXISTS tst_quastel"_qs));
        await(database()->rawQuery(
            u"CREATE TABLE tst_quastel (id serial PRIMARY KEY, nome text NOT NULL, quando timestamp)"_qs));
    }

    // Each parameter form reaches the server as the value it stands for, and each column type
    // comes back as its value.
    void valuesGoAndComeBack() {
        const QDateTime quando(QDate(2024, 3, 31), QTime(14, 0, 5, 120), Qt::LocalTime);
        // @i appears twice but is given once, so both places must receive 41, giving 41 and 42.
        // The '@nao' inside quotes is text and must not be taken for a parameter. The doubled
        // backslash is C++ escaping: the server reads '\x0102', which is two bytes.
        const auto rows = await(database()->rawQuery(
            u"SELECT @i::int AS i, @t::text AS t, @n::text AS n, @d::timestamp AS d, "
            "@i::int + 1 AS repetido, true AS b, '\\x0102'::bytea AS y, "
            "ARRAY['{\"descricao\":\"Bacon\"}', NULL]::text[] AS arr, 1.50::numeric AS q, "
            "'@nao' AS literal"_qs,
            {{u"i"_qs, 41}, {u"t"_qs, u"Açaí 'x'"_qs}, {u"n"_qs, QVariant()}, {u"d"_qs, quando}}));
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first();
        QCOMPARE(row.value(u"i"_qs), QVariant(qlonglong(41)));
        QCOMPARE(row.value(u"repetido"_qs), QVariant(qlonglong(42)));
        QCOMPARE(row.value(u"t"_qs), QVariant(u"Açaí 'x'"_qs));
        // value() also gives a null QVariant for a missing key, so contains() is what tells a NULL
        // column from one that was dropped from the row.
        QVERIFY(row.contains(u"n"_qs) && row.value(u"n"_qs).isNull());
        // A timestamp column keeps the wall-clock time, in any zone of the session.
        QCOMPARE(row.value(u"d"_qs).toDateTime(), quando);
        QCOMPARE(row.value(u"b"_qs), QVariant(true));
        QCOMPARE(row.value(u"y"_qs), QVariant(QByteArray("\x01\x02", 2)));
        // The array text that the server sends escapes the inner quotes of the JSON element. They
        // must come back unescaped, and the NULL element as an invalid QVariant rather than the
        // text "NULL".
        QCOMPARE(row.value(u"arr"_qs),
                 QVariant(QVariantList{u"{\"descricao\":\"Bacon\"}"_qs, QVariant()}));
        // numeric is expected as text, which keeps its scale: 1.50 stays "1.50", where a double
        // would lose the final zero.
        QCOMPARE(row.value(u"q"_qs), QVariant(u"1.50"_qs));
        QCOMPARE(row.value(u"literal"_qs), QVariant(u"@nao"_qs));
    }

    void selectOnOneTable() {
        // i runs from 0 to 6 and the ids from 1 to 7, so an even i lands on an odd id: "ímpar"
        // gets ids 1, 3, 5 and 7, "par" gets 2, 4 and 6. The two highest "ímpar" ids are therefore
        // 7 and 5.
        for (int i = 0; i < 7; ++i)
            await(database()->rawQuery(u"INSERT INTO tst_quastel (nome) VALUES (@nome)"_qs,
                                       {{u"nome"_qs, i % 2 ? u"par"_qs : u"ímpar"_qs}}));
        QuastelDatabase::SelectOptions options;
        // The where and orderBy texts carry their own SQL keywords, and the value of @nome travels
        // separately in parameters.
        options.where = u"WHERE nome = @nome"_qs;
        options.orderBy = u"ORDER BY id DESC"_qs;
        options.limit = 2;
        options.parameters = {{u"nome"_qs, u"ímpar"_qs}};
        const auto rows = await(database()->select(u"tst_quastel"_qs, options));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value(u"id"_qs).toInt(), 7);
        QCOMPARE(rows[1].value(u"id"_qs).toInt(), 5);
        // Without options there is no filter and no limit, so the seven rows come back.
        QCOMPARE(await(database()->select(u"tst_quastel"_qs)).size(), 7);
    }

    // Reads share one connection, in turn; a failed read drops it, and one left unused for 30 s
    // is closed, so a quiet screen holds no connection but its listens.
    void readsShareOneConnection() {
        // Stands in for real time, so the idle limit can pass without waiting. Declared before db,
        // it is also destroyed after it.
        FakeClock clock;
        auto db = database();
        // Both reads are started before either is awaited. The first holds the connection for 0.2
        // s, so the second is requested while it is busy and has to wait its turn instead of
        // opening another.
        QCoro::Task<QList<QVariantMap>> primeira = db->rawQuery(u"SELECT pg_sleep(0.2), 1"_qs);
        QCoro::Task<QList<QVariantMap>> segunda = db->rawQuery(u"SELECT 2 AS n"_qs);
        await(std::move(primeira));
        QCOMPARE(await(std::move(segunda)).first().value(u"n"_qs).toInt(), 2);
        QCOMPARE(conexoesAbertas(), 1);

        QVERIFY(!falha([&db]() -> QCoro::Task<> {
                     co_await db->rawQuery(u"SELECT * FROM tabela_que_nao_existe"_qs);
                 }())
                     .isEmpty());
        // The gateway must have let go of the connection as soon as the error is reported, while
        // the server's own count may lag a little and is polled.
        QVERIFY(!db->leituraAberta());
        QTRY_COMPARE(conexoesAbertas(), 0);

        await(db->rawQuery(u"SELECT 1"_qs));
        // Checks both sides of the limit: one second short of leituraOciosa the connection is
        // still open, and the next second closes it.
        clock.advance(QuastelDatabase::leituraOciosa - std::chrono::seconds(1));
        QVERIFY(db->leituraAberta());
        clock.advance(std::chrono::seconds(1));
        QVERIFY(!db->leituraAberta());
        QTRY_COMPARE(conexoesAbertas(), 0);
    }

    // A database whose defaults differ from PostgreSQL's still reads as ever: each connection
    // sets what the decoders rely on.
    void sessionSettingsArePinned() {
        // ALTER DATABASE ... SET affects sessions that start afterwards, so the check below needs
        // a new connection, which a new gateway gives it. The quotes keep the capital letter in
        // the database name.
        await(database()->rawQuery(u"ALTER DATABASE \"Velkor\" SET bytea_output = 'escape'"_qs));
        await(database()->rawQuery(u"ALTER DATABASE \"Velkor\" SET DateStyle = 'SQL, DMY'"_qs));
        await(database()->rawQuery(
            u"ALTER DATABASE \"Velkor\" SET IntervalStyle = 'sql_standard'"_qs));
        // A failing QCOMPARE returns from the function, so the reset sits in a scope guard.
        // Without it the altered defaults would stay in the database and reach the later tests.
        const auto desfazer = qScopeGuard(
            [this] { await(database()->rawQuery(u"ALTER DATABASE \"Velkor\" RESET ALL"_qs)); });
        const auto rows = await(database()->rawQuery(
            u"SELECT '2024-05-10 13:04:05'::timestamp AS d, '\\x00ff41'::bytea AS y, "
            "current_setting('bytea_output') AS saida, 0.1::float8 AS f"_qs));
        const QVariantMap row = rows.first();
        // The session reports hex although the database default is now escape, which shows that
        // the connection's own setting wins.
        QCOMPARE(row.value(u"saida"_qs).toString(), u"hex"_qs);
        QCOMPARE(row.value(u"d"_qs).toDateTime(),
                 QDateTime(QDate(2024, 5, 10), QTime(13, 4, 5), Qt::LocalTime));
        // The length is explicit because the first byte is zero and would end a C string. The
        // literal is split after \xff because A is a hex digit and would otherwise be read as part
        // of the escape.
        QCOMPARE(row.value(u"y"_qs).toByteArray(), QByteArray("\x00\xff"
                                                              "A",
                                                              3));
    }

    // A server that stops answering without closing its socket (here a proxy that forwards
    // nothing more) fails the listen's heartbeat: the listen ends as a lost connection does.
    void silentServerEndsTheListen() {
        TcpProxy proxy(QHostAddress::LocalHost, quint16(m_porta.toUInt()));
        QuastelDatabase db(endereco(QString::number(proxy.porta())));
        // Short times, set before listen() starts, keep the test quick. The one-second waits below
        // are longer than either of them.
        db.setBatimento({std::chrono::milliseconds(300), std::chrono::milliseconds(700)});
        int desconexoes = 0;
        QStringList recebidas;
        auto inscricao = await(db.listen(
            u"tst_canal"_qs,
            [&recebidas](QString payload) -> QCoro::Task<> {
                recebidas << payload;
                co_return;
            },
            [&desconexoes] { ++desconexoes; }));
        // Beats while the server answers do no harm.
        QTest::qWait(1000);
        // This goes straight to the server, while the listen under test goes through the proxy.
        // Its arrival shows that the proxied connection is still alive after the wait.
        await(database()->rawQuery(u"NOTIFY tst_canal, 'antes'"_qs));
        QTRY_COMPARE(recebidas, QStringList{u"antes"_qs});
        QCOMPARE(desconexoes, 0);

        proxy.congelar(true);
        QTRY_COMPARE_WITH_TIMEOUT(desconexoes, 1, 5000);
        QVERIFY(!inscricao->ativa());
        QString log;
        // The relative path resolves inside the scoped working folder. The files are joined
        // because the message may be in any of them.
        for (const QFileInfo &arquivo : QDir(u"logs"_qs).entryInfoList({u"log_*"_qs})) {
            QFile f(arquivo.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            log += QString::fromUtf8(f.readAll());
        }
        QVERIFY2(log.contains(u"O banco de dados não respondeu"_qs), qPrintable(log.right(400)));
        // Leaves time for a second report, which must not come: a lost listen calls its callback
        // once.
        QTest::qWait(1000);
        QCOMPARE(desconexoes, 1);

        // Thawed, a new listen works again.
        proxy.congelar(false);
        auto nova =
            await(db.listen(u"tst_canal"_qs, [&recebidas](QString payload) -> QCoro::Task<> {
                recebidas << payload;
                co_return;
            }));
        await(database()->rawQuery(u"NOTIFY tst_canal, 'depois'"_qs));
        // The list still holds "antes" from the first listen, so this looks for the new payload
        // instead of comparing the whole list.
        QTRY_VERIFY(recebidas.contains(u"depois"_qs));
    }

    // A listen that completes after dispose() closes at once; each listen has its own watchdog.
    void listensAfterDisposeClose() {
        auto db = database();
        // The listen is started but not awaited, so dispose() arrives while it is still being set
        // up. The task then still yields a handle, already inactive, rather than an exception.
        QCoro::Task<std::shared_ptr<QuastelInscricao>> tarde =
            db->listen(u"tst_canal"_qs, [](QString) -> QCoro::Task<> { co_return; });
        db->dispose();
        const std::shared_ptr<QuastelInscricao> inscricao = await(std::move(tarde));
        QVERIFY(!inscricao->ativa());
        QTRY_COMPARE(conexoesAbertas(), 0);
    }

    void twoListensAreBothWatched() {
        auto db = database();
        int primeira = 0;
        int segunda = 0;
        auto a = await(db->listen(
            u"tst_a"_qs, [](QString) -> QCoro::Task<> { co_return; }, [&primeira] { ++primeira; }));
        auto b = await(db->listen(
            u"tst_b"_qs, [](QString) -> QCoro::Task<> { co_return; }, [&segunda] { ++segunda; }));
        // For an idle backend pg_stat_activity shows its last statement, so LIKE 'LISTEN%' picks
        // the listening connections. The one running this SELECT does not match and is not cut off
        // by it.
        await(
            database()->rawQuery(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = 'Tavrik' AND query LIKE 'LISTEN%'"_qs));
        // Separate counters, so a loss reported twice to one listen and not at all to the other
        // would fail here.
        QTRY_COMPARE_WITH_TIMEOUT(primeira, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(segunda, 1, 5000);
    }

    // A second channel on one listen's connection: each channel reaches its own callback, and
    // the connection's loss ends the listen once.
    void oneConnectionListensOnTwoChannels() {
        auto db = database();
        QStringList recebidas;
        int desconexoes = 0;
        auto escuta = await(db->listen(
            u"tst_a"_qs,
            [&recebidas](QString payload) -> QCoro::Task<> {
                recebidas << u"a:"_qs + payload;
                co_return;
            },
            [&desconexoes] { ++desconexoes; }));
        await(escuta->ouvirTambem(u"tst_b"_qs, [&recebidas](QString payload) -> QCoro::Task<> {
            recebidas << u"b:"_qs + payload;
            co_return;
        }));
        QCOMPARE(conexoesAbertas(), 1);
        // NOTIFY accepts no bound parameters, so its channel and payload are joined into the text.
        // Nobody listens on tst_c, so '3' has no place in the expected list.
        for (const QString &aviso : {u"tst_a, '1'"_qs, u"tst_b, '2'"_qs, u"tst_c, '3'"_qs})
            await(database()->rawQuery(u"NOTIFY "_qs + aviso));
        QTRY_COMPARE(recebidas, (QStringList{u"a:1"_qs, u"b:2"_qs}));

        await(
            database()->rawQuery(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = 'Tavrik' AND query LIKE 'LISTEN%'"_qs));
        // Two channels were registered, yet the count is 1: the loss belongs to the connection,
        // not to each channel.
        QTRY_COMPARE_WITH_TIMEOUT(desconexoes, 1, 5000);
        QVERIFY(!escuta->ativa());
        // A listen that has ended is not revived: adding a channel to it fails with this message,
        // and the caller has to call listen() again.
        QCOMPARE(
            falha(escuta->ouvirTambem(u"tst_c"_qs, [](QString) -> QCoro::Task<> { co_return; })),
            u"A escuta do banco de dados foi encerrada."_qs);
        QTest::qWait(200);
        QCOMPARE(desconexoes, 1);
    }

    void missingParameterFailsBeforeSending() {
        const QString mensagem = falha([this]() -> QCoro::Task<> {
            const QVariantMap parametros{{u"a"_qs, 1}};
            co_await database()->rawQuery(u"SELECT @a, @b"_qs, parametros);
        }());
        // @a has a value, so the message names just @b.
        QCOMPARE(mensagem, u"Parâmetro sem valor: @b"_qs);
    }

    // Committed when the action ends well; one failing statement undoes every statement before
    // it; the connection is closed either way. Inside, the statements share the transaction.
    void transactions() {
        auto db = database();
        const int visiveisFora =
            await(db->runTx<int>([&](QuastelTransacao *txn) -> QCoro::Task<int> {
                // Passing txn puts the statement inside the transaction. The same call without it,
                // as for fora below, uses the gateway's read connection, which cannot see the
                // uncommitted row: dentro counts 1 and fora counts 0.
                co_await db->rawQuery(u"INSERT INTO tst_quastel (nome) VALUES ('a')"_qs, {}, txn);
                const auto dentro =
                    co_await db->rawQuery(u"SELECT count(*) AS n FROM tst_quastel"_qs, {}, txn);
                // QCOMPARE contains a plain return, which a coroutine does not allow, so the check
                // throws, and the exception comes out of the await() outside.
                if (dentro.first().value(u"n"_qs).toInt() != 1)
                    throw AppException(u"o INSERT não é visível na própria transação"_qs);
                const auto fora =
                    co_await db->rawQuery(u"SELECT count(*) AS n FROM tst_quastel"_qs);
                co_return fora.first().value(u"n"_qs).toInt();
            }));
        QCOMPARE(visiveisFora, 0);
        QCOMPARE(nomes(), QStringList{u"a"_qs});

        const QString erro = falha(db->runTx<void>([&](QuastelTransacao *txn) -> QCoro::Task<> {
            co_await db->rawQuery(u"INSERT INTO tst_quastel (nome) VALUES ('b')"_qs, {}, txn);
            // Breaks the NOT NULL rule of nome after 'b' went in without trouble. The exception
            // leaves the action, so 'b' has to be rolled back as well, and the server's own text
            // reaches the caller.
            co_await db->rawQuery(u"INSERT INTO tst_quastel (nome) VALUES (NULL)"_qs, {}, txn);
        }));
        QVERIFY2(erro.contains(u"null"_qs), qPrintable(erro));
        QCOMPARE(nomes(), QStringList{u"a"_qs});
        // What is left is the read connection of the statement outside the transaction.
        QVERIFY(db->leituraAberta());
        QCOMPARE(conexoesAbertas(), 1);
    }

    // The address is checked before anything is sent.
    void address_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QVariant>("porta"); // invalid: absent
        QTest::addColumn<QString>("erro");   // a part of the message
        QTest::newRow("port with a letter") << u"127.0.0.1"_qs << QVariant(u"54a2"_qs)
                                            << u"Porta do banco de dados inválida: 54a2"_qs;
        QTest::newRow("no host") << u" "_qs << QVariant(u"5432"_qs)
                                 << u"Servidor do banco de dados não informado."_qs;
        // Nothing listens on 5432 here: the refusal names the default port.
        QTest::newRow("absent port is 5432") << u"127.0.0.1"_qs << QVariant() << u"5432"_qs;
    }
    void address() {
        QFETCH(QString, host);
        QFETCH(QVariant, porta);
        QFETCH(QString, erro);
        QuastelDatabase db([=]() -> QCoro::Task<QuastelDatabase::Endereco> {
            // An invalid QVariant becomes std::nullopt, meaning no port at all, which is a
            // different case from a port text that is not a number.
            co_return QuastelDatabase::Endereco{
                host, porta.isValid() ? std::optional(porta.toString()) : std::nullopt};
        });
        const QString mensagem =
            falha([&db]() -> QCoro::Task<> { co_await db.rawQuery(u"SELECT 1"_qs); }());
        // A part is enough, since a refused connection brings more text with it. If the query were
        // to succeed, falha() would return an empty string and this would fail.
        QVERIFY2(mensagem.contains(erro), qPrintable(mensagem));
    }

    void wrongPassword() {
        QString mensagem;
        {
            // The variable must change before reload(). It is restored when the block ends, so the
            // second reload() has to come after the block; otherwise the wrong password would stay
            // in the settings for the next tests.
            ScopedEnv senha("TAVRIK_QUASTEL_DB_PASSWORD", QByteArray("senha-errada"));
            AppSettings::reload();
            mensagem = falha(
                [this]() -> QCoro::Task<> { co_await database()->rawQuery(u"SELECT 1"_qs); }());
        }
        AppSettings::reload();
        QVERIFY2(mensagem.startsWith(u"Não foi possível conectar ao banco de dados em "
                                     "127.0.0.1:"_qs),
                 qPrintable(mensagem));
        QVERIFY2(mensagem.contains(u"password authentication failed"_qs), qPrintable(mensagem));
        // The message may quote the server's refusal but must not reveal the password that was
        // tried.
        QVERIFY(!mensagem.contains(u"senha-errada"_qs));
    }

    // Notifications reach the callback; a backend the server terminates is noticed, reported
    // once, logged, and its connection is gone.
    void listen() {
        auto db = database();
        QStringList recebidas;
        int desconexoes = 0;
        auto inscricao = await(db->listen(
            u"tst_canal"_qs,
            [&recebidas](QString payload) -> QCoro::Task<> {
                recebidas << payload;
                co_return;
            },
            [&desconexoes] { ++desconexoes; }));
        QVERIFY(inscricao->ativa());
        // pg_notify() is an ordinary function, so unlike NOTIFY it can take the payload as a
        // parameter, and the JSON quotes need no escaping in the SQL.
        await(database()->rawQuery(u"SELECT pg_notify('tst_canal', @p)"_qs,
                                   {{u"p"_qs, u"{\"id_atendimento\": 7}"_qs}}));
        QTRY_COMPARE(recebidas, QStringList{u"{\"id_atendimento\": 7}"_qs});

        await(
            database()->rawQuery(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE application_name = 'Tavrik' AND query LIKE 'LISTEN%'"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(desconexoes, 1, 5000);
        QVERIFY(!inscricao->ativa());
        QCOMPARE(conexoesAbertas(), 0);
        const QStringList logs = QDir(u"logs"_qs).entryList({u"log_*"_qs});
        // Counts files, not entries: the folder is shared with the other tests, which may have
        // logged to the same file.
        QCOMPARE(logs.size(), 1);
        // Neither the watchdog nor anything else reports it again.
        QTest::qWait(1500);
        QCOMPARE(desconexoes, 1);
    }

    // A callback that fails ends its listen as a failure of the connection would.
    void failingCallbackEndsTheListen() {
        auto db = database();
        int desconexoes = 0;
        auto inscricao = await(db->listen(
            u"tst_canal"_qs,
            [](QString) -> QCoro::Task<> {
                throw AppException(u"payload inválido"_qs);
                // Not reached, but it makes the lambda a coroutine. The exception is therefore
                // kept in the returned task and appears when that is awaited, instead of leaving
                // the call itself.
                co_return;
            },
            [&desconexoes] { ++desconexoes; }));
        await(database()->rawQuery(u"NOTIFY tst_canal, 'x'"_qs));
        QTRY_COMPARE(desconexoes, 1);
        QVERIFY(!inscricao->ativa());
        QTRY_COMPARE(conexoesAbertas(), 0);
    }

    void listenThatCannotStartFails() {
        // No server is expected on port 1, so the connection is refused. The failure shows up
        // twice over: listen() throws and the loss callback also runs, once. A caller that
        // reconnects from both places would do so twice.
        QuastelDatabase db(endereco(u"1"_qs));
        int desconexoes = 0;
        const QString mensagem = falha([&]() -> QCoro::Task<> {
            co_await db.listen(
                u"tst_canal"_qs, [](QString) -> QCoro::Task<> { co_return; },
                [&desconexoes] { ++desconexoes; });
        }());
        QVERIFY(!mensagem.isEmpty());
        QCOMPARE(desconexoes, 1);
    }

    // Cancelling stops delivery and closes the connection.
    void cancelledListenStops() {
        auto db = database();
        int recebidas = 0;
        auto inscricao = await(db->listen(u"tst_canal"_qs, [&recebidas](QString) -> QCoro::Task<> {
            ++recebidas;
            co_return;
        }));
        inscricao->cancel();
        await(database()->rawQuery(u"NOTIFY tst_canal, 'x'"_qs));
        // Waiting for the connection to go first gives the count below its meaning: once it is
        // closed, no notification can still be on its way.
        QTRY_COMPARE(conexoesAbertas(), 0);
        QCOMPARE(recebidas, 0);
    }
};

QTEST_GUILESS_MAIN(TstQuastelDatabase)
#include "tst_quastel_database.moc"
