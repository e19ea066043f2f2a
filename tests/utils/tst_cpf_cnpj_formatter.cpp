#include "utils/cpf_cnpj_text_input_formatter.h"

#include <QTest>
#include <utility>

// Types text one character at a time at the end of the field, as a keyboard would.
static MaskedEdit typeAll(CpfCnpjTextInputFormatter &formatter, const QString &keys,
                          MaskedEdit edit = {}) {
    for (const QChar key : keys) {
        const QString next = edit.text + key;
        edit = formatter.formatEditUpdate(edit.text, next, int(next.size()));
    }
    return edit;
}

static MaskedEdit backspaceAtEnd(CpfCnpjTextInputFormatter &formatter, const MaskedEdit &edit) {
    const QString next = edit.text.left(edit.text.size() - 1);
    return formatter.formatEditUpdate(edit.text, next, int(next.size()));
}

// One Delete or Backspace with the caret at `caret`, reported as a text field reports it: the text
// and caret after the key, plus the caret before it.
static MaskedEdit pressKey(CpfCnpjTextInputFormatter &formatter, const QString &text, int caret,
                           Qt::Key key) {
    const int removed = key == Qt::Key_Delete ? caret : caret - 1;
    return formatter.formatEditUpdate(text, QString(text).remove(removed, 1), removed, caret);
}

class TstCpfCnpjFormatter : public QObject {
    Q_OBJECT
private slots:
    void typing_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << u""_qs << u""_qs;
        QTest::newRow("3 digits, no trailing separator") << u"529"_qs << u"529"_qs;
        QTest::newRow("4 digits") << u"5299"_qs << u"529.9"_qs;
        QTest::newRow("cpf") << u"52998224725"_qs << u"529.982.247-25"_qs;
        QTest::newRow("twelfth digit switches to cnpj")
            << u"112223330001"_qs << u"11.222.333/0001"_qs;
        QTest::newRow("cnpj") << u"11222333000181"_qs << u"11.222.333/0001-81"_qs;
        QTest::newRow("never more than 14 digits")
            << u"112223330001819"_qs << u"11.222.333/0001-81"_qs;
        QTest::newRow("letters dropped") << u"5a2b9c9"_qs << u"529.9"_qs;
    }
    void typing() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        CpfCnpjTextInputFormatter formatter;
        const MaskedEdit edit = typeAll(formatter, keys);
        QCOMPARE(edit.text, shown);
        QCOMPARE(edit.cursor, int(shown.size()));
    }

    void switchesLayoutBothWays() {
        CpfCnpjTextInputFormatter formatter;
        QCOMPARE(formatter.mask(), u"###.###.###-###"_qs);
        MaskedEdit edit = typeAll(formatter, u"11222333000"_qs);
        QCOMPARE(edit.text, u"112.223.330-00"_qs);
        edit = typeAll(formatter, u"1"_qs, edit);
        QCOMPARE(formatter.mask(), u"##.###.###/####-##"_qs);
        QCOMPARE(edit.text, u"11.222.333/0001"_qs);
        edit = backspaceAtEnd(formatter, edit);
        QCOMPARE(formatter.mask(), u"###.###.###-###"_qs);
        QCOMPARE(edit.text, u"112.223.330-00"_qs);
    }

    void pasteIsFormatted() {
        CpfCnpjTextInputFormatter formatter;
        const MaskedEdit edit = formatter.formatEditUpdate({}, u"11.222.333/0001-81 "_qs, 19);
        QCOMPARE(edit.text, u"11.222.333/0001-81"_qs);
        QCOMPARE(edit.cursor, 18);
    }

    void caretStaysAfterTheSameDigit() {
        CpfCnpjTextInputFormatter formatter;
        const MaskedEdit full = typeAll(formatter, u"52998224725"_qs); // 529.982.247-25
        // Insert "1" after the first digit: the caret follows the inserted digit.
        const QString inserted = u"5129.982.247-25"_qs;
        const MaskedEdit edit = formatter.formatEditUpdate(full.text, inserted, 2);
        QCOMPARE(edit.text, u"51.299.822/4725"_qs);
        QCOMPARE(edit.cursor, 2);
        // Delete the digit before the caret in the middle of the text.
        const MaskedEdit middle = formatter.formatEditUpdate(full.text, u"529.92.247-25"_qs,
                                                             5); // "8" removed, caret after "9"
        QCOMPARE(middle.text, u"529.922.472-5"_qs);
        QCOMPARE(middle.cursor, 5);
    }

    void backspaceOverSeparatorRemovesTheDigitBeforeIt() {
        CpfCnpjTextInputFormatter formatter;
        const MaskedEdit full = typeAll(formatter, u"5299"_qs); // 529.9
        // Caret after "." and backspace: the text without the dot would be masked back to
        // "529.9"; the user meant to delete "9".
        const MaskedEdit edit = formatter.formatEditUpdate(full.text, u"5299"_qs, 3);
        QCOMPARE(edit.text, u"529"_qs);
        QCOMPARE(edit.cursor, 2);
    }

    // Removing a separator alone would be undone by the mask: Backspace takes the digit before
    // it, Delete the digit after it, and the caret stays on the same side of the separator.
    void removingASeparatorRemovesADigit_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("caret");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("mask");
        const QString cpf = u"52998224725"_qs;     // 529.982.247-25
        const QString cnpj = u"11222333000181"_qs; // 11.222.333/0001-81
        const QString cpfMask = u"###.###.###-###"_qs;
        const QString cnpjMask = u"##.###.###/####-##"_qs;
        QTest::newRow("cpf, delete before the first dot")
            << cpf << 3 << Qt::Key_Delete << u"529.822.472-5"_qs << 3 << cpfMask;
        QTest::newRow("cpf, delete before the second dot")
            << cpf << 7 << Qt::Key_Delete << u"529.982.472-5"_qs << 7 << cpfMask;
        QTest::newRow("cpf, delete before the dash")
            << cpf << 11 << Qt::Key_Delete << u"529.982.247-5"_qs << 11 << cpfMask;
        QTest::newRow("cpf, backspace after the dash")
            << cpf << 12 << Qt::Key_Backspace << u"529.982.242-5"_qs << 10 << cpfMask;
        QTest::newRow("cnpj, delete before the first dot")
            << cnpj << 2 << Qt::Key_Delete << u"11.223.330/0018-1"_qs << 2 << cnpjMask;
        QTest::newRow("cnpj, delete before the slash")
            << cnpj << 10 << Qt::Key_Delete << u"11.222.333/0018-1"_qs << 10 << cnpjMask;
        QTest::newRow("cnpj, delete before the dash")
            << cnpj << 15 << Qt::Key_Delete << u"11.222.333/0001-1"_qs << 15 << cnpjMask;
        QTest::newRow("cnpj, backspace after the slash")
            << cnpj << 11 << Qt::Key_Backspace << u"11.222.330/0018-1"_qs << 9 << cnpjMask;
        QTest::newRow("twelve digits, delete before the slash goes back to cpf")
            << u"112223330001"_qs << 10 << Qt::Key_Delete << u"112.223.330-01"_qs << 10 << cpfMask;
        QTest::newRow("twelve digits, delete the last digit goes back to cpf")
            << u"112223330001"_qs << 14 << Qt::Key_Delete << u"112.223.330-00"_qs << 14 << cpfMask;
    }
    void removingASeparatorRemovesADigit() {
        QFETCH(QString, digits);
        QFETCH(int, caret);
        QFETCH(Qt::Key, key);
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        QFETCH(QString, mask);
        CpfCnpjTextInputFormatter formatter;
        const MaskedEdit full = typeAll(formatter, digits);
        const MaskedEdit edit = pressKey(formatter, full.text, caret, key);
        QCOMPARE(edit.text, shown);
        QCOMPARE(edit.cursor, cursor);
        QCOMPARE(formatter.mask(), mask);
    }

    void qmlApplyTakesTheCaretBeforeTheEdit() {
        CpfCnpjTextInputFormatter formatter;
        // Delete with the caret before the dot: same text and caret after it as Backspace after
        // the dot, told apart only by the caret before it.
        QVariantMap r = formatter.apply(u"529.98"_qs, u"52998"_qs, 3, 3);
        QCOMPARE(r.value(u"text"_qs).toString(), u"529.8"_qs);
        QCOMPARE(r.value(u"cursor"_qs).toInt(), 3);
        r = formatter.apply(u"529.8"_qs, u"5298"_qs, 3, 4);
        QCOMPARE(r.value(u"text"_qs).toString(), u"528"_qs);
        QCOMPARE(r.value(u"cursor"_qs).toInt(), 2);
    }

    // The edit is read against the text the field had, not against the last one formatted here:
    // a value set by the program never passes through the formatter.
    void qmlApplyReadsTheEditFromTheTextItIsGiven() {
        CpfCnpjTextInputFormatter formatter;
        QVariantMap r = formatter.apply({}, u"5299"_qs, 4);
        QCOMPARE(r.value(u"text"_qs).toString(), u"529.9"_qs);
        QCOMPARE(r.value(u"cursor"_qs).toInt(), 5);
        // The program shows another document; Backspace after its dash.
        r = formatter.apply(u"529.982.247-24"_qs, u"529.982.24724"_qs, 11, 12);
        QCOMPARE(r.value(u"text"_qs).toString(), u"529.982.242-4"_qs);
        QCOMPARE(r.value(u"cursor"_qs).toInt(), 10);
        QCOMPARE(formatter.format(u"11222333000181"_qs), u"11.222.333/0001-81"_qs);
    }

    // Typing or pasting over a selection that takes a separator can leave the same text as
    // removing that separator alone; no digit may go with it.
    void replacingASelectionKeepsEveryDigitTyped_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("caretBefore");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cursor");
        QTest::newRow("a digit typed over itself and the dot after it")
            << u"52998"_qs << 2 << 4 << 4 << u"9"_qs << u"529.98"_qs << 3;
        QTest::newRow("the same, selected leftwards")
            << u"52998"_qs << 2 << 4 << 2 << u"9"_qs << u"529.98"_qs << 3;
        QTest::newRow("digits pasted over themselves and the dot after them")
            << u"52998224725"_qs << 0 << 4 << 4 << u"529"_qs << u"529.982.247-25"_qs << 3;
        QTest::newRow("cnpj, a digit typed over itself and the slash after it")
            << u"11222333000181"_qs << 9 << 11 << 11 << u"3"_qs << u"11.222.333/0001-81"_qs << 10;
        QTest::newRow("a separator selected alone and deleted comes back")
            << u"52998"_qs << 3 << 4 << 4 << u""_qs << u"529.98"_qs << 3;
    }
    void replacingASelectionKeepsEveryDigitTyped() {
        QFETCH(QString, digits);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, caretBefore);
        QFETCH(QString, inserted);
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        CpfCnpjTextInputFormatter formatter;
        const QString before = typeAll(formatter, digits).text;
        const QString after = QString(before).replace(start, end - start, inserted);
        const MaskedEdit edit = formatter.formatEditUpdate(
            before, after, start + int(inserted.size()), caretBefore, true);
        QCOMPARE(edit.text, shown);
        QCOMPARE(edit.cursor, cursor);
    }

    // The layout is published once the text is formatted: a listener that formats another
    // document meanwhile gets that document's own layout and leaves this one's alone.
    void aMaskListenerFormattingAnotherDocument() {
        CpfCnpjTextInputFormatter formatter;
        QString other;
        bool asked = false;
        connect(&formatter, &CpfCnpjTextInputFormatter::maskChanged, &formatter, [&] {
            if (!std::exchange(asked, true))
                other = formatter.format(u"52998224725"_qs);
        });
        const MaskedEdit edit = typeAll(formatter, u"112223330001"_qs);
        QCOMPARE(edit.text, u"11.222.333/0001"_qs);
        QCOMPARE(other, u"529.982.247-25"_qs);
    }

    void factoryGivesIndependentFormatters() {
        std::unique_ptr<CpfCnpjTextInputFormatter> a(InputMasked::cnpjCpf());
        std::unique_ptr<CpfCnpjTextInputFormatter> b(InputMasked::cnpjCpf());
        typeAll(*a, u"112223330001"_qs);
        QCOMPARE(a->mask(), u"##.###.###/####-##"_qs);
        QCOMPARE(b->mask(), u"###.###.###-###"_qs);
    }
};

QTEST_GUILESS_MAIN(TstCpfCnpjFormatter)
#include "tst_cpf_cnpj_formatter.moc"
