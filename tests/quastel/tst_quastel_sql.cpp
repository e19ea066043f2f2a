/*
 * Runs the SQL helpers of QuastelSql as pure text and value conversions, with no database
 * connection. Each check is a pair of slots: the one ending in _data fills a table, and Qt Test
 * runs its partner once per row. The first two pairs cover the way out (named parameters to
 * numbered ones, values to text), the third the way back from field text to a QVariant, and the
 * last the assembly of a SELECT. The date rows depend on the time zone that is set before any
 * table is built.
 */
#include "app/shared/database/quastel/quastel_sql.h"
#include "test_utils.h"

#include <QTest>
#include <ctime>

// How statements and values are turned into what the point-of-sale server reads, and its answers
// read back.
class TstQuastelSql : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the first _data slot, so local times built in the tables already
    // use this zone. tzset makes the C library reread TZ; without the fixed zone the -03:00
    // offsets and the skipped hour would depend on the machine.
    void initTestCase() {
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void namedParameters_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << u"SELECT * FROM t WHERE a = @a AND b = @b_2"_qs
                               << u"SELECT * FROM t WHERE a = $1 AND b = $2"_qs
                               << QStringList{u"a"_qs, u"b_2"_qs};
        // Numbers follow first appearance: @v takes $1, @id takes $2, and the second @v reuses $1.
        // The names list therefore has two entries for three markers.
        QTest::newRow("same name twice is one parameter")
            << u"UPDATE t SET x = @v WHERE y = @id OR z = @v"_qs
            << u"UPDATE t SET x = $1 WHERE y = $2 OR z = $1"_qs << QStringList{u"v"_qs, u"id"_qs};
        QTest::newRow("string literal with doubled quote")
            << u"SELECT 'it''s @not', @yes"_qs << u"SELECT 'it''s @not', $1"_qs
            << QStringList{u"yes"_qs};
        // In an E string the backslash escapes the quote, so the literal runs on past @not and
        // closes at the next quote.
        QTest::newRow("escape string") << u"SELECT E'a\\'@not', @yes"_qs
                                       << u"SELECT E'a\\'@not', $1"_qs << QStringList{u"yes"_qs};
        QTest::newRow("quoted identifier")
            << u"SELECT \"col@x\" FROM t WHERE a = @a"_qs
            << u"SELECT \"col@x\" FROM t WHERE a = $1"_qs << QStringList{u"a"_qs};
        // A dollar quote closes only at its own tag: the bare $$ inside $tag$ is content, and so
        // is the @no before it.
        QTest::newRow("dollar quotes")
            << u"SELECT $$@no$$, $tag$ @no $$ $tag$, @a"_qs
            << u"SELECT $$@no$$, $tag$ @no $$ $tag$, $1"_qs << QStringList{u"a"_qs};
        QTest::newRow("comments") << u"SELECT 1 -- @no\n, /* @no /* @nested */ */ @a"_qs
                                  << u"SELECT 1 -- @no\n, /* @no /* @nested */ */ $1"_qs
                                  << QStringList{u"a"_qs};
        QTest::newRow("operators and casts stay")
            << u"SELECT a @> b, @@ c, @a::TEXT, x$1"_qs << u"SELECT a @> b, @@ c, $1::TEXT, x$1"_qs
            << QStringList{u"a"_qs};
        QTest::newRow("unterminated literal is text")
            << u"SELECT @a, 'open @b"_qs << u"SELECT $1, 'open @b"_qs << QStringList{u"a"_qs};
    }
    void namedParameters() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const QuastelSql::Posicional result = QuastelSql::paraPosicional(sql);
        QCOMPARE(result.sql, expected);
        QCOMPARE(result.names, names);
    }

    void parameterValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("text"); // null: SQL NULL
        QTest::newRow("integer") << QVariant(42) << QVariant(u"42"_qs);
        QTest::newRow("long") << QVariant(qint64(-9000000000)) << QVariant(u"-9000000000"_qs);
        QTest::newRow("text") << QVariant(u"Açaí 'x'"_qs) << QVariant(u"Açaí 'x'"_qs);
        QTest::newRow("null") << QVariant() << QVariant();
        // A null that carries a type must still give no text at all, not an empty string.
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<QString>()) << QVariant();
        QTest::newRow("local time")
            << QVariant(QDateTime(QDate(2024, 3, 31), QTime(14, 0, 5, 120), Qt::LocalTime))
            << QVariant(u"2024-03-31T14:00:05.120-03:00"_qs);
        // 17:00 UTC less three hours is 14:00; the milliseconds are written even when they are
        // zero.
        QTest::newRow("utc time is sent as local")
            << QVariant(QDateTime(QDate(2024, 3, 31), QTime(17, 0), Qt::UTC))
            << QVariant(u"2024-03-31T14:00:00.000-03:00"_qs);
    }
    void parameterValues() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, text);
        const std::optional<QByteArray> result = QuastelSql::paraTexto(value);
        QCOMPARE(result.has_value(), text.isValid());
        if (result)
            QCOMPARE(QString::fromUtf8(*result), text.toString());
    }

    void fieldsReadBack_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<uint>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << QByteArray("t") << 16u << QVariant(true);
        QTest::newRow("int4") << QByteArray("-7") << 23u << QVariant(qlonglong(-7));
        // Kept as text so that the scale survives: as a double, 1.500 would lose its trailing
        // zeros.
        QTest::newRow("numeric stays text")
            << QByteArray("1.500") << 1700u << QVariant(u"1.500"_qs);
        // The explicit length is needed because the first byte is zero, which would otherwise end
        // the C string.
        QTest::newRow("bytea") << QByteArray("\\x00ff41") << 17u
                               << QVariant(QByteArray("\x00\xff\x41", 3));
        // QTime holds milliseconds, so .123456 comes back as .123.
        QTest::newRow("timestamp keeps its calendar fields")
            << QByteArray("2024-03-31 14:00:00.123456") << 1114u
            << QVariant(QDateTime(QDate(2024, 3, 31), QTime(14, 0, 0, 123), Qt::LocalTime));
        // Midnight did not exist that day in São Paulo: the next time that did.
        QTest::newRow("timestamp in a skipped hour")
            << QByteArray("2018-11-04 00:30:00") << 1114u
            << QVariant(QDateTime(QDate(2018, 11, 4), QTime(1, 30), Qt::LocalTime));
        QTest::newRow("timestamptz")
            << QByteArray("2024-03-31 17:00:00+00") << 1184u
            << QVariant(QDateTime(QDate(2024, 3, 31), QTime(14, 0), Qt::LocalTime));
        // The comma inside the quotes does not split the element and each \" becomes a plain
        // quote. The bare NULL turns into an invalid QVariant, which the next row contrasts with
        // the quoted word.
        QTest::newRow("text array with json and null")
            << QByteArray("{\"{\\\"descricao\\\":\\\"Bacon, extra\\\"}\",NULL,plain}") << 1009u
            << QVariant(
                   QVariantList{u"{\"descricao\":\"Bacon, extra\"}"_qs, QVariant(), u"plain"_qs});
        QTest::newRow("quoted NULL is text")
            << QByteArray("{\"NULL\"}") << 1009u << QVariant(QVariantList{u"NULL"_qs});
        // No elements, rather than one empty element.
        QTest::newRow("empty array") << QByteArray("{}") << 1009u << QVariant(QVariantList{});
        QTest::newRow("int array")
            << QByteArray("{1,2}") << 1007u << QVariant(QVariantList{qlonglong(1), qlonglong(2)});
        QTest::newRow("nested array")
            << QByteArray("{{1,2},{3,4}}") << 1007u
            << QVariant(QVariantList{QVariantList{qlonglong(1), qlonglong(2)},
                                     QVariantList{qlonglong(3), qlonglong(4)}});
    }
    void fieldsReadBack() {
        QFETCH(QByteArray, text);
        QFETCH(uint, type);
        QFETCH(QVariant, value);
        const QVariant result = QuastelSql::decodificar(text, type);
        // QDateTime equality compares instants, so 17:00 UTC would equal 14:00 local. The second
        // comparison also requires the same clock time.
        if (value.typeId() == QMetaType::QDateTime) {
            QCOMPARE(result.toDateTime(), value.toDateTime());
            QCOMPARE(result.toDateTime().time(), value.toDateTime().time());
        } else {
            QCOMPARE(result, value);
        }
    }

    void selectStatement_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<int>("limit"); // -1: none
        QTest::addColumn<QStringList>("lines");
        // The caller's keyword is dropped but the space after it stays, and the clause gets its
        // own keyword and space: hence the two spaces after WHERE and ORDER BY.
        QTest::newRow("everything")
            << u"WHERE a = @a"_qs << u"ORDER BY b"_qs << 5
            << QStringList{u"SELECT * "_qs, u"FROM t"_qs, u"WHERE  a = @a"_qs, u"ORDER BY  b"_qs,
                           u" LIMIT 5"_qs};
        QTest::newRow("condition ending in where")
            << u"a = 1 where"_qs << QString() << -1
            << QStringList{u"SELECT * "_qs, u"FROM t"_qs, u"WHERE a = 1 "_qs, QString(), QString()};
        // Once its keyword is removed nothing but blanks remains, so the clause is omitted.
        QTest::newRow("blank condition")
            << u"  "_qs << u"order by "_qs << -1
            << QStringList{u"SELECT * "_qs, u"FROM t"_qs, QString(), QString(), QString()};
        QTest::newRow("mixed case stays")
            << u"Where a = 1"_qs << QString() << -1
            << QStringList{u"SELECT * "_qs, u"FROM t"_qs, u"WHERE Where a = 1"_qs, QString(),
                           QString()};
    }
    void selectStatement() {
        QFETCH(QString, where);
        QFETCH(QString, orderBy);
        QFETCH(int, limit);
        QFETCH(QStringList, lines);
        const QString sql = QuastelSql::montarSelect(
            u"t"_qs, where, orderBy, limit < 0 ? std::nullopt : std::optional<int>(limit));
        // An omitted clause still leaves its empty line, so the split gives five parts in every
        // row.
        QCOMPARE(sql.split(u'\n'), lines);
    }
};

QTEST_GUILESS_MAIN(TstQuastelSql)
#include "tst_quastel_sql.moc"
