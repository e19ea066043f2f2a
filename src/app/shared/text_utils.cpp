/*
 * Forwards both calls unchanged to the string and double extensions, so QML and C++ share one
 * formatting.
 */
#include "text_utils.h"

#include "utils/extensions/double_extension.h"
#include "utils/extensions/string_extension.h"

QString TextUtils::useCorrectEllipsis(const QString &text) {
    return StringExtension::useCorrectEllipsis(text);
}

QString TextUtils::numberFormat(double value, int decimals) {
    return DoubleExtension::numberFormat(value, decimals);
}
