/*
 * Exercises the string helpers, which take optional text, and the list helpers, all with plain
 * in-memory values. The string tests are data-driven: Qt Test runs a _data slot first, then the
 * slot of the same name once per row, and QFETCH must use the column name and type that addColumn
 * declared. The list tests pin down what an empty list, a missing match and a throwing predicate
 * give.
 */
#include "utils/core/app_exception.h"
#include "utils/extensions/iterable_extension.h"
#include "utils/extensions/string_extension.h"

#include <QTest>
#include <stdexcept>

using OptText = std::optional<QString>;
// Lets a QVariant carry the optional, which is how a row's value gets to QFETCH. Absent text and
// empty text thus stay separate inputs.
Q_DECLARE_METATYPE(OptText)

class TstTextUtils : public QObject {
    Q_OBJECT
private slots:
    void blankness_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<bool>("blank");
        QTest::newRow("absent") << OptText() << true;
        QTest::newRow("empty") << OptText(u""_qs) << true;
        QTest::newRow("three spaces") << OptText(u"   "_qs) << true;
        QTest::newRow("tabs and newlines") << OptText(u"\t\n "_qs) << true;
        QTest::newRow("letter in spaces") << OptText(u" a "_qs) << false;
    }
    void blankness() {
        QFETCH(OptText, value);
        QFETCH(bool, blank);
        QCOMPARE(isNullOrWhiteSpace(value), blank);
        QCOMPARE(notIsNullOrWhiteSpace(value), !blank);
    }

    void extractNumbers_data() {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<QString>("digits");
        QTest::newRow("absent") << OptText() << QString();
        QTest::newRow("blank") << OptText(u"  "_qs) << QString();
        // Runs of digits are joined across the gaps in their original order: 1, 22 and 333 become
        // 122333.
        QTest::newRow("three runs") << OptText(u"a1bc22d333e"_qs) << u"122333"_qs;
        QTest::newRow("formatted cnpj")
            << OptText(u"11.222.333/0001-81"_qs) << u"11222333000181"_qs;
        // Only ASCII digits count: Arabic-Indic and full-width digits are not extracted.
        QTest::newRow("non-ascii digits") << OptText(u"1\u0662\uFF13"_qs) << u"1"_qs;
    }
    void extractNumbers() {
        QFETCH(OptText, value);
        QFETCH(QString, digits);
        QCOMPARE(StringExtension::extractNumbers(value), digits);
    }

    // A zero-width space goes between characters as the reader sees them, never inside one.
    void useCorrectEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("characters");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("ascii") << u"ab"_qs << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("accented letters, precomposed")
            << u"p\u00E3o"_qs << QStringList{u"p"_qs, u"\u00E3"_qs, u"o"_qs};
        // One visible character may span several UTF-16 units: e plus the combining accent is two,
        // so splitting by QChar would put a space between them.
        QTest::newRow("combining accent")
            << u"cafe\u0301!"_qs << QStringList{u"c"_qs, u"a"_qs, u"f"_qs, u"e\u0301"_qs, u"!"_qs};
        QTest::newRow("emoji outside the BMP")
            << u"\U0001F355x"_qs << QStringList{u"\U0001F355"_qs, u"x"_qs};
        QTest::newRow("skin tone modifier")
            << u"\U0001F44D\U0001F3FD!"_qs << QStringList{u"\U0001F44D\U0001F3FD"_qs, u"!"_qs};
        QTest::newRow("zwj family")
            << u"a\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs
            << QStringList{u"a"_qs, u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_qs};
        // Flags are pairs of regional indicators with no separator. The four code points in a row
        // must split after the second, giving two characters.
        QTest::newRow("two flags")
            << u"\U0001F1E7\U0001F1F7\U0001F1F5\U0001F1F9"_qs
            << QStringList{u"\U0001F1E7\U0001F1F7"_qs, u"\U0001F1F5\U0001F1F9"_qs};
        QTest::newRow("emoji presentation selector")
            << u"\u2764\uFE0F"_qs << QStringList{u"\u2764\uFE0F"_qs};
    }
    void useCorrectEllipsis() {
        QFETCH(QString, text);
        QFETCH(QStringList, characters);
        const QString zw(QChar(0x200B));
        // For ab this is space, a, space, b, space. For empty text the join adds nothing and the
        // closing space is left out, so a single zero-width space remains.
        const QString expected = zw + characters.join(zw) + (characters.isEmpty() ? u""_qs : zw);
        QCOMPARE(StringExtension::useCorrectEllipsis(text), expected);
    }

    void firstOrNull() {
        QCOMPARE(IterableExtension::firstOrNull(QList<int>{}), std::nullopt);
        QCOMPARE(IterableExtension::firstOrNull(QList<int>{7, 8}), std::optional<int>(7));
    }

    void findOrNull() {
        const QList<int> values{1, 2, 3};
        QCOMPARE(IterableExtension::findOrNull(QList<int>{}, [](int) { return true; }),
                 std::nullopt);
        QCOMPARE(IterableExtension::findOrNull(values, [](int v) { return v > 1; }),
                 std::optional<int>(2));
        QCOMPARE(IterableExtension::findOrNull(values, [](int v) { return v > 5; }), std::nullopt);
        // A missing element raised by the test means "not found"...
        QCOMPARE(
            IterableExtension::findOrNull(values, [](int) -> bool { throw NoSuchElementError(); }),
            std::nullopt);
        // ...but any other failure reaches the caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 IterableExtension::findOrNull(values, [](int) -> bool {
                                     // The lambda needs its explicit bool return type, since a
                                     // body that just throws would be deduced as void.
                                     throw std::runtime_error("boom");
                                 }));
    }

    void groupBy() {
        QVERIFY(
            IterableExtension::groupBy(QStringList{}, [](const QString &s) { return s; }).empty());
        // Groups keep the order in which their keys first appear, so B comes before A, and B2
        // joins the B group although A1 stands between.
        const QStringList words{u"B1"_qs, u"A1"_qs, u"B2"_qs};
        const auto groups =
            IterableExtension::groupBy(words, [](const QString &s) { return s.left(1); });
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].first, u"B"_qs);
        QCOMPARE(groups[0].second, (QStringList{u"B1"_qs, u"B2"_qs}));
        QCOMPARE(groups[1].first, u"A"_qs);
        QCOMPARE(groups[1].second, QStringList{u"A1"_qs});
    }
};

// The class is declared in this source file, so its generated moc file has to be included after
// it.
QTEST_GUILESS_MAIN(TstTextUtils)
#include "tst_text_utils.moc"
