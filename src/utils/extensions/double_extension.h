#pragma once

#include <QString>

namespace DoubleExtension {
// pt_BR grouping and decimal comma with exactly `decimals` places (none when 0 or less).
QString numberFormat(double value, int decimals);
} // namespace DoubleExtension
