#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The text side of the point-of-sale database: statements written with "@name" parameters, values
// sent as untyped text, and result fields read back from their text form.
namespace QuastelSql {

// A statement with its "@name" parameters turned into "$1", "$2"...: `names[i]` is the name of
// "$i+1". A name used twice is one parameter. String literals, quoted identifiers, dollar quotes
// and comments are left as they are, so an "@" inside them is text.
struct Posicional {
    QString sql;
    QStringList names;
};
Posicional paraPosicional(const QString &sql);

// A parameter value as the server reads it: integers in decimal, text unchanged, a local
// date-time in ISO 8601 with milliseconds and the local offset ("2024-03-31T14:00:00.000-03:00"),
// null (or an invalid value) as SQL NULL.
std::optional<QByteArray> paraTexto(const QVariant &value);

// A field in the server's text form, read by its column type: integers, booleans, real numbers,
// texts (numeric stays text), bytea as bytes, timestamp as the local date-time with the stored
// calendar fields, arrays as lists. An unknown type is read as text.
QVariant decodificar(const QByteArray &text, unsigned int type);

// SELECT * on `table`, each piece on its own line; see QuastelDatabase::select.
QString montarSelect(const QString &table, const QString &where, const QString &orderBy,
                     std::optional<int> limit);

} // namespace QuastelSql
