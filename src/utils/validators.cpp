/*
 * Decides whether field values are acceptable, recomputing the two check digits of a CPF or CNPJ.
 * The document validators look only at the digits, so punctuation does not matter, and they accept
 * an absent or empty value. Reporting a missing value is left to RequiredValidator, which
 * InputValidator runs before its own list.
 */
#include "validators.h"

#include "extensions/string_extension.h"

#include <algorithm>

namespace {
int digitAt(const QString &digits, qsizetype position) {
    return digits.at(position).digitValue();
}

// Sum of the digits from `from` down to 0, weighted 2, 3, ... from the right; `maxWeight` wraps
// the weight back to 2 (CNPJ) or never (CPF, maxWeight 0).
int weightedSum(const QString &digits, qsizetype from, int maxWeight) {
    int sum = 0;
    int weight = 2;
    for (qsizetype position = from; position >= 0; --position) {
        sum += digitAt(digits, position) * weight;
        ++weight;
        // With maxWeight 9, the twelve digits before the first CNPJ check digit weigh 2 to 9 and
        // then 2 to 5, from the right.
        if (maxWeight > 0 && weight > maxWeight)
            weight = 2;
    }
    return sum;
}

int cpfCheckDigit(const QString &digits, qsizetype from) {
    // For 123456789 the sum is 210 and 2100 % 11 is 10, which is no single digit, so the check
    // digit is 0.
    const int r = (weightedSum(digits, from, 0) * 10) % 11;
    return r == 10 ? 0 : r;
}

int cnpjCheckDigit(const QString &digits, qsizetype from) {
    // For 112223330001 the sum is 102, the remainder 3 and the check digit 8. Remainders 0 and 1
    // would give 11 and 10, so they map to 0.
    const int r = weightedSum(digits, from, 9) % 11;
    return r < 2 ? 0 : 11 - r;
}
} // namespace

bool RequiredValidator::hasError(const std::optional<QString> &value) const {
    return !value || value->trimmed().isEmpty();
}

bool CpfValidator::hasError(const std::optional<QString> &value) const {
    if (!value || value->isEmpty())
        return false;
    const QString d = StringExtension::extractNumbers(value);
    const qsizetype n = d.size();
    // A CPF has exactly 11 digits; more than that cannot be one.
    if (n != 11)
        return true;
    // Repeated digits pass the arithmetic: for eleven ones the first sum is 54 and 540 % 11 is 1
    // again. They need this test of their own.
    if (std::all_of(d.cbegin(), d.cend(), [&](QChar c) { return c == d.front(); }))
        return true;
    // Index n - 3 ends at the ninth digit; the second check below starts one further right,
    // because it also covers the first check digit.
    if (cpfCheckDigit(d, n - 3) != digitAt(d, 9))
        return true;
    return cpfCheckDigit(d, n - 2) != digitAt(d, 10);
}

bool CnpjValidator::hasError(const std::optional<QString> &value) const {
    if (!value || value->isEmpty())
        return false;
    const QString d = StringExtension::extractNumbers(value);
    const qsizetype n = d.size();
    // No digits, or only zeros, is no CNPJ; neither is anything but exactly 14 digits.
    if (std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c == u'0'; }))
        return true;
    if (n != 14)
        return true;
    // The length test must come first: indexes 12 and 13 exist only with 14 digits.
    if (cnpjCheckDigit(d, n - 3) != digitAt(d, 12))
        return true;
    return cnpjCheckDigit(d, n - 2) != digitAt(d, 13);
}

bool CnpjCpfValidator::hasError(const std::optional<QString> &value) const {
    if (!value)
        return false;
    const QString d = StringExtension::extractNumbers(value);
    if (d.isEmpty())
        return false;
    // Shorter numbers also go to the CPF check, which rejects them by length. The split matches
    // the formatter's, where a twelfth digit means CNPJ.
    if (d.size() <= 11)
        return CpfValidator().hasError(d);
    return CnpjValidator().hasError(d);
}

std::optional<QString> InputValidator::validate(const std::optional<QString> &value) const {
    const RequiredValidator required;
    if (required.hasError(value))
        return required.getMessage();
    // The first failure in list order supplies the message, and later validators are not asked.
    for (const auto &validator : validators) {
        if (validator->hasError(value))
            return validator->getMessage();
    }
    return std::nullopt;
}
