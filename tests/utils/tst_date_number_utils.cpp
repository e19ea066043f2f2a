#include "fake_clock.h"
#include "utils/core/app_exception.h"
#include "utils/extensions/date_time_extension.h"
#include "utils/extensions/double_extension.h"

#include <QTest>
#include <QTimeZone>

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
        QTest::newRow("one decimal") << 0.25 << 1 << u"0,3"_qs;
        QTest::newRow("negative decimals as 0") << 2.4 << -1 << u"2"_qs;
        QTest::newRow("millions, three decimals") << 1234567.891 << 3 << u"1.234.567,891"_qs;
        QTest::newRow("rounded away") << 0.4 << 0 << u"0"_qs;
        QTest::newRow("negative") << -1500.5 << 1 << u"-1.500,5"_qs;
    }
    void numberFormat() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(DoubleExtension::numberFormat(value, decimals), text);
    }

    void formats() {
        const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 59));
        QCOMPARE(DateTimeExtension::formatted(at), u"05/03/2024 14:07"_qs);
        QCOMPARE(DateTimeExtension::formattedOnlyShortDate(at), u"05/03/24"_qs);
        QCOMPARE(DateTimeExtension::formatted(QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
                 u"31/12/2024 00:00"_qs);
    }

    void elapsedTime() {
        FakeClock clock;
        const QDateTime then = clock.now().addSecs(-125 * 60);
        QCOMPARE(DateTimeExtension::elapsedTime(then), std::chrono::minutes(125));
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
        QTest::newRow("local, microseconds")
            << u"2024-03-05T14:07:08.123456"_qs << QDateTime(d, QTime(14, 7, 8, 123));
        QTest::newRow("space separator")
            << u"2024-03-05 14:07:08"_qs << QDateTime(d, QTime(14, 7, 8));
        QTest::newRow("date only") << u"2024-03-05"_qs << QDateTime(d, QTime(0, 0));
        QTest::newRow("utc") << u"2024-03-05T14:07:08Z"_qs
                             << QDateTime(d, QTime(14, 7, 8), Qt::UTC).toLocalTime();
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
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }

    void parseFailures_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << u"ontem"_qs;
        QTest::newRow("brazilian date") << u"05/03/2024 14:07"_qs;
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
