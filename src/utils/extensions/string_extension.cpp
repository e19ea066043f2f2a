#include "string_extension.h"

#include <QTextBoundaryFinder>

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
    // Only between grapheme clusters: a break inside one would split a surrogate pair, an emoji
    // sequence or a letter from its accent.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to != -1; to = graphemes.toNextBoundary()) {
        result += zeroWidthSpace;
        result += QStringView(text).sliced(from, to - from);
        from = to;
    }
    result += zeroWidthSpace;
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
