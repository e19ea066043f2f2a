/*
 * Works on a copy, because QString::remove edits the string in place.
 */
#include "error_text.h"

QString ErrorText::clean(const QString &message) {
    QString text = message;
    return text.remove(QStringLiteral("Exception: "));
}
