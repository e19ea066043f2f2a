#include "double_extension.h"

#include <QLocale>
#include <algorithm>

QString DoubleExtension::numberFormat(double value, int decimals) {
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    // The places come from the point of sale. A double holds no more than 15 exact ones, and
    // Qt aborts on a count near INT_MAX.
    return ptBr.toString(value, 'f', std::clamp(decimals, 0, maxDecimals)).trimmed();
}
