/*
 * Reads single values out of a JSON object and turns anything unexpected into an AppException.
 * Each read looks the key up, checks the JSON type and only then converts; the failures meet in
 * invalido, which throws, so no conversion runs on a value of the wrong type.
 */
#include "json_fields.h"

#include "utils/core/app_exception.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <cmath>

namespace {
// Being noreturn, it lets callers go straight on to the conversion after the check, without an
// else branch.
[[noreturn]] void invalido(const QString &key, const char *esperado) {
    throw AppException(QStringLiteral("Mensagem inválida: \"%1\" deveria ser %2.")
                           .arg(key, QLatin1String(esperado)));
}
} // namespace

namespace JsonFields {

QString texto(const QJsonObject &map, const QString &key) {
    // A missing key yields an undefined value, which is no string, so it fails the same check as
    // null or a number. An empty text passes.
    const QJsonValue value = map.value(key);
    if (!value.isString())
        invalido(key, "texto");
    return value.toString();
}

std::optional<QString> textoOpcional(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        invalido(key, "texto ou null");
    return value.toString();
}

// 5 and 5.0 pass; 5.5 and the text "5" are refused.
qint64 inteiro(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    // A JSON number beyond 2^53 has already lost its exact value; refuse fractions only.
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        invalido(key, "um número inteiro");
    return value.toInteger();
}

std::optional<QJsonObject> objetoOpcional(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isObject())
        invalido(key, "um objeto ou null");
    return value.toObject();
}

QDateTime dataHora(const QJsonObject &map, const QString &key) {
    QString text = texto(map, key).trimmed();
    // Services written on .NET send up to seven fractional digits; Qt reads milliseconds.
    static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
    // Cuts only the surplus digits and leaves the zone alone: "10:00:00.1234567-03:00" becomes
    // "10:00:00.123-03:00". Three digits or fewer do not match.
    text.replace(fraction, QStringLiteral("\\1"));
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        invalido(key, "uma data e hora ISO 8601");
    return parsed.toLocalTime();
}

} // namespace JsonFields
