#include "double_extension.h"

#include <QLocale>

QString DoubleExtension::numberFormat(double value, int decimals) {
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    return ptBr.toString(value, 'f', qMax(decimals, 0)).trimmed();
}
