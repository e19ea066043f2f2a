#include "string_extension.h"

bool isNullOrWhiteSpace(const std::optional<QString> &value) {
    return !value || value->trimmed().isEmpty();
}

bool notIsNullOrWhiteSpace(const std::optional<QString> &value) {
    return !isNullOrWhiteSpace(value);
}

QString StringExtension::useCorrectEllipsis(const QString &text) {
    constexpr QChar zeroWidthSpace(0x200B);
    QString result;
    result.reserve(text.size() * 2 + 1);
    result += zeroWidthSpace;
    for (const QChar c : text) {
        result += c;
        result += zeroWidthSpace;
    }
    return result;
}

QString StringExtension::extractNumbers(const std::optional<QString> &text) {
    if (isNullOrWhiteSpace(text))
        return {};
    QString digits;
    for (const QChar c : *text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}
