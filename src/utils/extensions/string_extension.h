#pragma once

#include <QString>
#include <optional>

bool isNullOrWhiteSpace(const std::optional<QString> &value);
bool notIsNullOrWhiteSpace(const std::optional<QString> &value);

namespace StringExtension {
// Puts a zero-width space around every character as the reader sees it (grapheme cluster), so a
// label can break or elide anywhere without splitting one.
QString useCorrectEllipsis(const QString &text);
// Every run of ASCII digits, concatenated in order; empty for absent or blank text.
QString extractNumbers(const std::optional<QString> &text);
} // namespace StringExtension
