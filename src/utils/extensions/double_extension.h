#pragma once

#include <QString>

namespace DoubleExtension {
inline constexpr int maxDecimals = 15;
// pt_BR grouping and decimal comma with exactly `decimals` places (none when 0 or less, at most
// maxDecimals).
QString numberFormat(double value, int decimals);
} // namespace DoubleExtension
