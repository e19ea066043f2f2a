#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// Strict reads of the pairing service's JSON: a missing key or a value of another type is a
// malformed message, reported with the key's name.
namespace JsonFields {
QString texto(const QJsonObject &map, const QString &key);
std::optional<QString> textoOpcional(const QJsonObject &map, const QString &key);
qint64 inteiro(const QJsonObject &map, const QString &key);
std::optional<QJsonObject> objetoOpcional(const QJsonObject &map, const QString &key);
// ISO 8601 with or without a zone designator (none means local time), any number of fractional
// digits; the result is in local time.
QDateTime dataHora(const QJsonObject &map, const QString &key);
} // namespace JsonFields
