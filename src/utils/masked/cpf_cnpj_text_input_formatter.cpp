/*
 * Masks a CPF or CNPJ as it is edited, remembering its own last result as the text before the next
 * edit. An edit is cut down to digits, selectMask sets the layout for their count, and applyMask
 * then fills whatever layout is in m_mask, so the two must run in that order. m_lastText is
 * written by apply and format, while formatEditUpdate works on the old text it is handed and
 * leaves m_lastText alone.
 */
#include "cpf_cnpj_text_input_formatter.h"

#include "../extensions/string_extension.h"

namespace {
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int countDigits(QStringView text) {
    int count = 0;
    for (const QChar c : text)
        count += isDigit(c) ? 1 : 0;
    return count;
}
} // namespace

CpfCnpjTextInputFormatter::CpfCnpjTextInputFormatter(QObject *parent)
    : QObject(parent), m_mask(QString::fromUtf16(cpfMask)) {}

void CpfCnpjTextInputFormatter::selectMask(const QString &digits) {
    // A maskChanged listener may format again while the signal is being emitted. That nested call
    // returns here, keeps the layout just chosen and cannot start another switch.
    if (m_switching)
        return;
    m_switching = true;
    const QString wanted = QString::fromUtf16(digits.size() < 12 ? cpfMask : cnpjMask);
    if (wanted != m_mask) {
        m_mask = wanted;
        emit maskChanged();
    }
    m_switching = false;
}

MaskedEdit CpfCnpjTextInputFormatter::applyMask(const QString &digits,
                                                int digitsBeforeCursor) const {
    // With each # turned into 0, counting digits counts the slots: 12 for the CPF layout, 14 for
    // the CNPJ one.
    const int capacity = countDigits(QString(m_mask).replace(u'#', u'0'));
    const QString kept = digits.left(capacity);
    MaskedEdit result;
    qsizetype next = 0;
    for (const QChar slot : m_mask) {
        if (next >= kept.size())
            break;
        if (slot == u'#') {
            result.text += kept.at(next++);
            // The qMin sends a count larger than the kept digits to the end of the text. For
            // 12345678901 with nine digits before the caret, the result is "123.456.789-01" with
            // the caret at 11, before the dash.
            if (next == qMin<qsizetype>(digitsBeforeCursor, kept.size()))
                result.cursor = int(result.text.size());
        } else {
            result.text += slot;
        }
    }
    return result;
}

MaskedEdit CpfCnpjTextInputFormatter::formatEditUpdate(const QString &oldText,
                                                       const QString &newText, int cursor,
                                                       int cursorBefore) {
    cursor = qBound(0, cursor, int(newText.size()));
    QString digits = StringExtension::extractNumbers(newText);
    int digitsBeforeCursor = countDigits(QStringView(newText).left(cursor));

    // A separator removed alone would be put back by the mask; take the digit beside it instead.
    // Delete and Backspace leave the same text and caret, so only the caret before the edit tells
    // which side the user meant.
    const bool removedOneSeparator = newText.size() + 1 == oldText.size() &&
                                     cursor < oldText.size() && !isDigit(oldText.at(cursor)) &&
                                     QString(oldText).remove(cursor, 1) == newText;
    if (removedOneSeparator) {
        // Removing the separator of "123.4" leaves "1234" with the caret at 3. If it was there
        // before, the 4 goes and "123" remains, caret 3; if it was at 4, the 3 goes and "124"
        // remains, caret 2.
        if (cursorBefore == cursor) {
            if (digitsBeforeCursor < digits.size())
                digits.remove(digitsBeforeCursor, 1);
        } else if (digitsBeforeCursor > 0) {
            digits.remove(digitsBeforeCursor - 1, 1);
            --digitsBeforeCursor;
        }
    }

    // Chosen after the digit removal above, since that can take the count from 12 to 11 and bring
    // the CPF layout back.
    selectMask(digits);
    return applyMask(digits, digitsBeforeCursor);
}

QVariantMap CpfCnpjTextInputFormatter::apply(const QString &newText, int cursor, int cursorBefore) {
    const MaskedEdit edit = formatEditUpdate(m_lastText, newText, cursor, cursorBefore);
    // The next call compares its new text with this masked result, not with the raw text received
    // here.
    m_lastText = edit.text;
    return {{QStringLiteral("text"), edit.text}, {QStringLiteral("cursor"), edit.cursor}};
}

QString CpfCnpjTextInputFormatter::format(const QString &text) {
    const QString digits = StringExtension::extractNumbers(text);
    selectMask(digits);
    m_lastText = applyMask(digits, int(digits.size())).text;
    return m_lastText;
}

CpfCnpjTextInputFormatter *InputMasked::cnpjCpf(QObject *parent) {
    return new CpfCnpjTextInputFormatter(parent);
}
