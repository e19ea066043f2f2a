/*
 * Checks how numbers and dates are written in Brazilian form, how elapsed time is counted, and how
 * date text becomes a local QDateTime. Slots ending in "_data" fill a table, and Qt Test runs the
 * slot of the same base name once per row. Parsing has three outcomes: blank or absent text gives
 * no value, readable text gives a local time, and other text throws AppException. The clock-change
 * test switches the time zone of the whole process, so that switch is bound to a scope and undone
 * before the next row.
 */
#include "fake_clock.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/extensions/date_time_extension.h"
#include "utils/extensions/date_time_utils.h"
#include "utils/extensions/double_extension.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <climits>
#include <ctime>

// Puts the process in another local time zone for one scope.
class ScopedLocalZone {
public:
    // Setting TZ alone is not enough: tzset() makes the C library read it again.
    explicit ScopedLocalZone(const QByteArray &zone) : m_env(std::in_place, "TZ", zone) { tzset(); }
    ~ScopedLocalZone() {
        // TZ must be restored before tzset() runs. Left to the normal destruction of the member,
        // it would change back only after this body, and the C library would keep the test's zone.
        m_env.reset();
        tzset();
    }

private:
    // Optional only so that the destructor can end it early.
    std::optional<ScopedEnv> m_env;
};

class TstDateNumberUtils : public QObject {
    Q_OBJECT
private slots:
    void numberFormat_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousand") << 1000.0 << 0 << u"1.000"_qs;
        QTest::newRow("two decimals") << 1.5 << 2 << u"1,50"_qs;
        QTest::newRow("integer") << 2.0 << 0 << u"2"_qs;
        // 0.25 is exact in binary, so this is a true tie, and it rounds away from zero; rounding
        // half to even would give 0,2.
        QTest::newRow("one decimal") << 0.25 << 1 << u"0,3"_qs;
        QTest::newRow("negative decimals as 0") << 2.4 << -1 << u"2"_qs;
        QTest::newRow("millions, three decimals") << 1234567.891 << 3 << u"1.234.567,891"_qs;
        QTest::newRow("rounded away") << 0.4 << 0 << u"0"_qs;
        QTest::newRow("negative") << -1500.5 << 1 << u"-1.500,5"_qs;
        // A point of sale's unit with absurd places must neither show noise nor stop the board.
        QTest::newRow("beyond a double's places") << 0.1 << 20 << u"0,100000000000000"_qs;
        QTest::newRow("places near INT_MAX") << 1.5 << INT_MAX << u"1,500000000000000"_qs;
    }
    void numberFormat() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(DoubleExtension::numberFormat(value, decimals), text);
    }

    void formats() {
        // The 59 seconds are dropped, not rounded up to 14:08.
        const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 59));
        QCOMPARE(DateTimeExtension::formatted(at), u"05/03/2024 14:07"_qs);
        QCOMPARE(DateTimeExtension::formattedOnlyShortDate(at), u"05/03/24"_qs);
        QCOMPARE(DateTimeExtension::formatted(QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
                 u"31/12/2024 00:00"_qs);
    }

    void elapsedTime() {
        // Time stands still in the fake clock, so the differences can be compared exactly.
        FakeClock clock;
        const QDateTime then = clock.now().addSecs(-125 * 60);
        QCOMPARE(DateTimeExtension::elapsedTime(then), std::chrono::minutes(125));
        // A moment in the future gives a negative duration instead of being held at zero.
        QCOMPARE(DateTimeExtension::elapsedTime(clock.now().addSecs(60)), -std::chrono::minutes(1));
    }

    void parseBlank_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("absent");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("spaces") << u"  "_qs << true;
    }
    void parseBlank() {
        QFETCH(QString, text);
        QCOMPARE(DateTimeUtils::parseIfNotNull(text), std::nullopt);
        QCOMPARE(DateTimeUtils::parseIfNotNull(std::nullopt), std::nullopt);
    }

    void parseForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2024, 3, 5);
        QTest::newRow("local, ms")
            << u"2024-03-05T14:07:08.123"_qs << QDateTime(d, QTime(14, 7, 8, 123));
        // Digits beyond milliseconds are cut off: .123456 becomes 123 ms.
        QTest::newRow("local, microseconds")
            << u"2024-03-05T14:07:08.123456"_qs << QDateTime(d, QTime(14, 7, 8, 123));
        QTest::newRow("space separator")
            << u"2024-03-05 14:07:08"_qs << QDateTime(d, QTime(14, 7, 8));
        QTest::newRow("date only") << u"2024-03-05"_qs << QDateTime(d, QTime(0, 0));
        QTest::newRow("utc") << u"2024-03-05T14:07:08Z"_qs
                             << QDateTime(d, QTime(14, 7, 8), Qt::UTC).toLocalTime();
        // 14:07:08 at -03:00 is 17:07:08 UTC. Converting the expected value to local time lets the
        // row hold in whatever zone the tests run.
        QTest::newRow("offset") << u"2024-03-05T14:07:08-03:00"_qs
                                << QDateTime(d, QTime(17, 7, 8), Qt::UTC).toLocalTime();
        QTest::newRow("basic format") << u"20240305T140708"_qs << QDateTime(d, QTime(14, 7, 8));
    }
    void parseForms() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = DateTimeUtils::parseIfNotNull(text);
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        // Comparing two QDateTime values compares instants, so a UTC result would pass the line
        // above; the time spec needs its own check.
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }

    // Text without a zone is a wall-clock time in the local zone, also on days when the clocks
    // change. A time skipped by the change moves forward by the gap; a time that happens twice is
    // its first occurrence. Text with a zone names one instant, shown in local time.
    void parseAcrossClockChanges_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("localDate");
        QTest::addColumn<QTime>("localTime");
        // The wall-clock columns cannot tell the two passes of a repeated hour apart, so the
        // instant is given as well.
        QTest::addColumn<QDateTime>("utc");
        const auto utc = [](QDate date, QTime time) { return QDateTime(date, time, Qt::UTC); };
        const QByteArray berlin("Europe/Berlin");
        const QByteArray saoPaulo("America/Sao_Paulo");

        const QDate berlinSpring(2024, 3, 31); // 02:00 CET -> 03:00 CEST
        // Adding 14 hours to midnight would give 15:00 here, because the day lacks an hour. The
        // right answer is 14:00 CEST, which is 12:00 UTC.
        QTest::newRow("berlin, afternoon of the spring change")
            << berlin << u"2024-03-31T14:00:00"_qs << berlinSpring << QTime(14, 0)
            << utc(berlinSpring, QTime(12, 0));
        // 02:30 read with the offset before the change (+1) is 01:30 UTC, which the clock shows as
        // 03:30 CEST.
        QTest::newRow("berlin, skipped hour moves forward")
            << berlin << u"2024-03-31T02:30:00"_qs << berlinSpring << QTime(3, 30)
            << utc(berlinSpring, QTime(1, 30));
        const QDate berlinAutumn(2024, 10, 27); // 03:00 CEST -> 02:00 CET
        // The day has an extra hour, so midnight plus 14 hours would fall short, at 13:00.
        QTest::newRow("berlin, afternoon of the autumn change")
            << berlin << u"2024-10-27T14:00:00"_qs << berlinAutumn << QTime(14, 0)
            << utc(berlinAutumn, QTime(13, 0));
        // The first 02:30 is still at +2, so it is 00:30 UTC.
        QTest::newRow("berlin, repeated hour is the first one (CEST)")
            << berlin << u"2024-10-27T02:30:00"_qs << berlinAutumn << QTime(2, 30)
            << utc(berlinAutumn, QTime(0, 30));

        const QDate noMidnight(2018, 11, 4); // 00:00 -03 -> 01:00 -02
        // 00:30 at -03 is 03:30 UTC, shown as 01:30 at -02.
        QTest::newRow("sao paulo, skipped midnight hour")
            << saoPaulo << u"2018-11-04T00:30:00"_qs << noMidnight << QTime(1, 30)
            << utc(noMidnight, QTime(3, 30));
        QTest::newRow("sao paulo, afternoon of a day without midnight")
            << saoPaulo << u"2018-11-04T14:00:00.250"_qs << noMidnight << QTime(14, 0, 0, 250)
            << utc(noMidnight, QTime(16, 0, 0, 250));
        // A date alone stands for midnight, which this day does not have, so the result is its
        // first moment, 01:00.
        QTest::newRow("sao paulo, date only on a day without midnight")
            << saoPaulo << u"2018-11-04"_qs << noMidnight << QTime(1, 0)
            << utc(noMidnight, QTime(3, 0));
        // 24:00 is accepted as the end of the day and means 00:00 of the next, which is skipped
        // here in the same way.
        QTest::newRow("sao paulo, 24:00 rolls into a day without midnight")
            << saoPaulo << u"2018-11-03T24:00:00"_qs << noMidnight << QTime(1, 0)
            << utc(noMidnight, QTime(3, 0));
        // 00:00 -02 -> 23:00 -03 on the previous day.
        QTest::newRow("sao paulo, repeated hour is the first one (-02)")
            << saoPaulo << u"2019-02-16T23:30:00"_qs << QDate(2019, 2, 16) << QTime(23, 30)
            << utc(QDate(2019, 2, 17), QTime(1, 30));

        // 03:30 UTC is the instant of the skipped-midnight row above, reached this time without
        // any gap to resolve.
        QTest::newRow("utc, shown in local time")
            << saoPaulo << u"2018-11-04T03:30:00Z"_qs << noMidnight << QTime(1, 30)
            << utc(noMidnight, QTime(3, 30));
        QTest::newRow("offset, shown in local time")
            << berlin << u"2024-03-31T09:00:00-03:00"_qs << berlinSpring << QTime(14, 0)
            << utc(berlinSpring, QTime(12, 0));
        // The same wall-clock time as the first-occurrence row, but the +01:00 offset picks the
        // second pass, one hour later at 01:30 UTC.
        QTest::newRow("offset at the repeated hour, second occurrence")
            << berlin << u"2024-10-27T02:30:00+01:00"_qs << berlinAutumn << QTime(2, 30)
            << utc(berlinAutumn, QTime(1, 30));
    }
    void parseAcrossClockChanges() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QDate, localDate);
        QFETCH(QTime, localTime);
        QFETCH(QDateTime, utc);
        // Without its data file the zone could not take effect and the expected times would not
        // hold, so the row is skipped before TZ is touched.
        if (!QFile::exists(u"/usr/share/zoneinfo/"_qs + QString::fromLatin1(zone)))
            QSKIP("time zone data not installed");
        // Stays in force to the end of the function, because the local date and time and the
        // conversion to UTC below depend on the zone.
        const ScopedLocalZone local(zone);

        const auto parsed = DateTimeUtils::parseIfNotNull(text);
        QVERIFY(parsed);
        QVERIFY(parsed->isValid());
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
        QCOMPARE(parsed->date(), localDate);
        QCOMPARE(parsed->time(), localTime);
        QCOMPARE(parsed->toUTC(), utc);
    }

    void parseFailures_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << u"ontem"_qs;
        // This is the form that DateTimeExtension::formatted() writes, so displayed text cannot be
        // fed back to the parser.
        QTest::newRow("brazilian date") << u"05/03/2024 14:07"_qs;
        // The shape is right but the month is out of range; it must fail and not roll over into
        // the next year.
        QTest::newRow("month 13") << u"2024-13-05T00:00:00"_qs;
        QTest::newRow("minute 61") << u"2024-03-05T10:61:00"_qs;
    }
    void parseFailures() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(AppException, DateTimeUtils::parseIfNotNull(text));
    }
};

QTEST_GUILESS_MAIN(TstDateNumberUtils)
#include "tst_date_number_utils.moc"
