// The CPF/CNPJ field: its mask (CpfCnpjTextInputFormatter) and validators. The input is a series
// of edits, one a line, "<caret>;<caret before, or -1>;<text of the field after the edit>", fed to
// one formatter as the field does. Checks, for each edit: the field shows only digits and the mask
// in force, the caret inside it, the typed digits in order (up to the mask's room, less the one
// taken with a removed separator), and formatting it again changes nothing. The validators agree
// with the check-digit rules written out below, on every text and every result; a valid CPF and a
// valid CNPJ built from the edit's digits stay valid, and keep their digits, once formatted.
#include "fuzz_support.h"
#include "utils/cpf_cnpj_text_input_formatter.h"
#include "utils/extensions/string_extension.h"
#include "utils/validators.h"

#include <QVariantMap>
#include <algorithm>
#include <array>

namespace {
// Check digit of `digits` (all of them) with `weights` from the left: the remainder of 11 as each
// document uses it.
int cpfDigit(const QString &digits) {
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * int(digits.size() + 1 - i);
    const int r = sum * 10 % 11;
    return r == 10 ? 0 : r;
}

int cnpjDigit(const QString &digits) {
    static constexpr std::array<int, 13> weights{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const auto *w = weights.end() - digits.size();
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * w[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool allSame(const QString &digits, QChar c) {
    return std::all_of(digits.cbegin(), digits.cend(), [c](QChar d) { return d == c; });
}

bool validCpf(const QString &d) {
    return d.size() == 11 && !allSame(d, d.front()) && cpfDigit(d.left(9)) == d[9].digitValue() &&
           cpfDigit(d.left(10)) == d[10].digitValue();
}

bool validCnpj(const QString &d) {
    return d.size() == 14 && !allSame(d, u'0') && cnpjDigit(d.left(12)) == d[12].digitValue() &&
           cnpjDigit(d.left(13)) == d[13].digitValue();
}

void checkValidators(const QString &text) {
    const QString d = StringExtension::extractNumbers(text);
    Fuzz::check(CpfValidator().hasError(text) == (!text.isEmpty() && !validCpf(d)),
                "CPF validator follows the check digits", text);
    Fuzz::check(CnpjValidator().hasError(text) == (!text.isEmpty() && !validCnpj(d)),
                "CNPJ validator follows the check digits", text);
    const bool cpfOuCnpj = d.isEmpty() || (d.size() <= 11 ? validCpf(d) : validCnpj(d));
    Fuzz::check(CnpjCpfValidator().hasError(text) == !cpfOuCnpj,
                "CPF/CNPJ validator follows the check digits", text);
}

// `digits` formatted by a new field, as a value set by the program.
void checkFormattedStaysValid(const QString &digits) {
    CpfCnpjTextInputFormatter formatter;
    const QString shown = formatter.format(digits);
    Fuzz::check(StringExtension::extractNumbers(shown) == digits, "formatting keeps the digits",
                digits + QStringLiteral(" -> ") + shown);
    Fuzz::check(!CnpjCpfValidator().hasError(shown), "a valid number stays valid formatted", shown);
    const bool cpf = digits.size() == 11;
    Fuzz::check(cpf ? !CpfValidator().hasError(shown) : !CnpjValidator().hasError(shown),
                "a valid number stays valid for its own validator", shown);
}

// One edit; returns what the field shows after it.
QString checkEdit(CpfCnpjTextInputFormatter &formatter, const QString &before, const QString &text,
                  int caret, int caretBefore) {
    const QVariantMap result = formatter.apply(before, text, caret, caretBefore);
    const QString shown = result.value(u"text"_qs).toString();
    const int cursor = result.value(u"cursor"_qs).toInt();
    const QString detail = before + QStringLiteral(" | ") + text + QStringLiteral(" -> ") + shown;
    const QString digits = StringExtension::extractNumbers(shown);
    const QString mask = formatter.mask();

    Fuzz::check(mask == QString::fromUtf16(digits.size() < 12
                                               ? CpfCnpjTextInputFormatter::cpfMask
                                               : CpfCnpjTextInputFormatter::cnpjMask),
                "the mask follows the digits", detail);
    Fuzz::check(shown.size() <= mask.size(), "the field fits the mask", detail);
    for (qsizetype i = 0; i < shown.size(); ++i)
        Fuzz::check(mask[i] == u'#' ? shown[i].isDigit() && shown[i].unicode() < 128
                                    : shown[i] == mask[i],
                    "only digits and the mask's separators", detail);
    Fuzz::check(cursor >= 0 && cursor <= shown.size(), "the caret is inside the field", detail);

    const QString typed = StringExtension::extractNumbers(text);
    const qsizetype room = mask.count(u'#');
    const bool kept = digits == typed.left(room);
    bool oneTaken = false;
    for (qsizetype i = 0; !kept && !oneTaken && i < typed.size(); ++i)
        oneTaken = digits == QString(typed).remove(i, 1).left(room);
    Fuzz::check(kept || (oneTaken && text.size() + 1 == before.size()),
                "the typed digits stay, in order", detail);

    CpfCnpjTextInputFormatter again;
    Fuzz::check(again.format(shown) == shown, "formatting the field again changes nothing", detail);
    checkValidators(shown);
    return shown;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CpfCnpjTextInputFormatter formatter;
    QString before;
    for (const QString &line : Fuzz::text(data, size).split(u'\n')) {
        const QStringList parts = line.split(u';');
        QString text = line;
        int caret = int(line.size());
        int caretBefore = -1;
        if (parts.size() >= 3) {
            caret = parts[0].toInt();
            caretBefore = parts[1].toInt();
            text = line.section(u';', 2);
        }
        checkValidators(text);
        before = checkEdit(formatter, before, text, caret, caretBefore);

        // The edit's digits, completed with their check digits.
        const QString digits = (StringExtension::extractNumbers(text) + u"000000000000"_qs);
        QString cpf = digits.left(9);
        cpf += QString::number(cpfDigit(cpf));
        cpf += QString::number(cpfDigit(cpf));
        if (validCpf(cpf))
            checkFormattedStaysValid(cpf);
        QString cnpj = digits.left(12);
        cnpj += QString::number(cnpjDigit(cnpj));
        cnpj += QString::number(cnpjDigit(cnpj));
        if (validCnpj(cnpj))
            checkFormattedStaysValid(cnpj);
    }
    return 0;
}
