/*
 * Rewrites the text of an edit as a masked CPF or CNPJ and works out where the caret belongs. Both
 * entry points reduce the text to its digits, let their count choose the layout and refill that
 * layout from the start. The caret travels as a number of digits before it, so it keeps its place
 * when separators come and go. The layout in m_mask is the only state, kept to tell when it
 * changes.
 */
#include "cpf_cnpj_text_input_formatter.h"

#include "extensions/string_extension.h"

namespace {
// Must accept the same characters as extractNumbers: a wider test such as QChar::isDigit would
// count characters missing from the digit string and shift the caret.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int countDigits(QStringView text) {
    int count = 0;
    for (const QChar c : text)
        count += isDigit(c) ? 1 : 0;
    return count;
}

// Eleven digits or fewer are a CPF (the twelfth position is only there to be typed into).
QStringView maskFor(qsizetype digitCount) {
    return digitCount < 12 ? QStringView(CpfCnpjTextInputFormatter::cpfMask)
                           : QStringView(CpfCnpjTextInputFormatter::cnpjMask);
}

MaskedEdit applyMask(QStringView mask, QStringView digits, int digitsBeforeCursor) {
    // Digits beyond the layout's slots are dropped, so a fifteenth digit pasted into a CNPJ is
    // lost.
    const QStringView kept = digits.left(mask.count(u'#'));
    MaskedEdit result;
    qsizetype next = 0;
    for (const QChar slot : mask) {
        // Stopping here keeps a separator from trailing: 123 stays "123", while 1234 becomes
        // "123.4".
        if (next >= kept.size())
            break;
        if (slot == u'#') {
            result.text += kept.at(next++);
            // The caret lands right after its digit and before any separator that follows: with
            // 1234 and three digits before the caret it is 3, with four it is 5. With none it
            // stays 0.
            if (next == qMin<qsizetype>(digitsBeforeCursor, kept.size()))
                result.cursor = int(result.text.size());
        } else {
            result.text += slot;
        }
    }
    return result;
}
} // namespace

CpfCnpjTextInputFormatter::CpfCnpjTextInputFormatter(QObject *parent)
    : QObject(parent), m_mask(QString::fromUtf16(cpfMask)) {}

MaskedEdit CpfCnpjTextInputFormatter::masked(const QString &digits, int digitsBeforeCursor) {
    const QStringView mask = maskFor(digits.size());
    const MaskedEdit result = applyMask(mask, digits, digitsBeforeCursor);
    if (mask != m_mask) {
        // Set before the signal, so a listener that reads mask() gets the new layout.
        m_mask = mask.toString();
        emit maskChanged();
    }
    return result;
}

MaskedEdit CpfCnpjTextInputFormatter::formatEditUpdate(const QString &oldText,
                                                       const QString &newText, int cursor,
                                                       int cursorBefore, bool replacing) {
    cursor = qBound(0, cursor, int(newText.size()));
    QString digits = StringExtension::extractNumbers(newText);
    int digitsBeforeCursor = countDigits(QStringView(newText).left(cursor));

    // A separator removed alone would be put back by the mask; take the digit beside it instead.
    // Delete and Backspace leave the same text and caret, so only the caret before the edit tells
    // which side the user meant.
    const bool removedOneSeparator = !replacing && newText.size() + 1 == oldText.size() &&
                                     cursor < oldText.size() && !isDigit(oldText.at(cursor)) &&
                                     QString(oldText).remove(cursor, 1) == newText;
    if (removedOneSeparator) {
        // From "123.456" both keys leave "123456" with the caret at 3. Delete (caret before 3)
        // drops the 4 and gives "123.56", caret 3; Backspace (caret before 4) drops the 3 and
        // gives "124.56", caret 2. An unknown caret, -1, never equals the bounded cursor and so
        // counts as Backspace.
        if (cursorBefore == cursor) {
            if (digitsBeforeCursor < digits.size())
                digits.remove(digitsBeforeCursor, 1);
        } else if (digitsBeforeCursor > 0) {
            digits.remove(digitsBeforeCursor - 1, 1);
            --digitsBeforeCursor;
        }
    }

    return masked(digits, digitsBeforeCursor);
}

QVariantMap CpfCnpjTextInputFormatter::apply(const QString &oldText, const QString &newText,
                                             int cursor, int cursorBefore, bool replacing) {
    const MaskedEdit edit = formatEditUpdate(oldText, newText, cursor, cursorBefore, replacing);
    return {{QStringLiteral("text"), edit.text}, {QStringLiteral("cursor"), edit.cursor}};
}

QString CpfCnpjTextInputFormatter::format(const QString &text) {
    const QString digits = StringExtension::extractNumbers(text);
    return masked(digits, int(digits.size())).text;
}

// A parent, when given, deletes the formatter; without one the caller owns it.
CpfCnpjTextInputFormatter *InputMasked::cnpjCpf(QObject *parent) {
    return new CpfCnpjTextInputFormatter(parent);
}
