#include "quastel_sql.h"

#include "utils/core/app_exception.h"
#include "utils/extensions/date_time_utils.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

namespace QuastelSql {

namespace {

bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool identPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just past the quoted text that starts at `start` (a ' or "), doubled quotes inside;
// backslash escapes too in an E'...' string.
qsizetype pastQuoted(const QString &sql, qsizetype start, bool backslashEscapes) {
    const QChar quote = sql[start];
    qsizetype i = start + 1;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (backslashEscapes && c == u'\\') {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// The "$tag$" opening a dollar quote at `start`, or empty when "$" starts none there.
QString dollarTag(const QString &sql, qsizetype start) {
    qsizetype i = start + 1;
    if (i < sql.size() && sql[i] == u'$')
        return QStringLiteral("$$");
    if (i >= sql.size() || !identStart(sql[i]))
        return {};
    while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == u'_'))
        ++i;
    if (i < sql.size() && sql[i] == u'$')
        return sql.mid(start, i - start + 1);
    return {};
}

// Index just past the block comment opening at `start`; block comments nest.
qsizetype pastBlockComment(const QString &sql, qsizetype start) {
    int depth = 0;
    qsizetype i = start;
    while (i < sql.size()) {
        if (sql.mid(i, 2) == u"/*") {
            ++depth;
            i += 2;
        } else if (sql.mid(i, 2) == u"*/") {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return sql.size();
}

struct Elemento {
    std::optional<QString> texto; // absent: NULL
    bool subArray = false;        // a nested array, braces included
};

// Splits "{a,\"b c\",NULL,{1,2}}" into its elements.
QList<Elemento> arrayElements(const QString &text) {
    QList<Elemento> elements;
    if (text.size() < 2 || text.front() != u'{' || text.back() != u'}')
        throw AppException(QStringLiteral("Array inválido: %1").arg(text.left(80)));
    const QString inner = text.mid(1, text.size() - 2);
    if (inner.isEmpty())
        return elements;
    qsizetype i = 0;
    while (i <= inner.size()) {
        QString element;
        bool quoted = false;
        bool nested = false;
        if (i < inner.size() && inner[i] == u'"') {
            quoted = true;
            ++i;
            while (i < inner.size() && inner[i] != u'"') {
                if (inner[i] == u'\\' && i + 1 < inner.size())
                    ++i;
                element += inner[i++];
            }
            ++i; // closing quote
        } else if (i < inner.size() && inner[i] == u'{') {
            nested = true;
            int depth = 0;
            const qsizetype begin = i;
            bool inQuotes = false;
            for (; i < inner.size(); ++i) {
                const QChar c = inner[i];
                if (inQuotes) {
                    if (c == u'\\')
                        ++i;
                    else if (c == u'"')
                        inQuotes = false;
                } else if (c == u'"') {
                    inQuotes = true;
                } else if (c == u'{') {
                    ++depth;
                } else if (c == u'}' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            element = inner.mid(begin, i - begin);
        } else {
            while (i < inner.size() && inner[i] != u',')
                element += inner[i++];
        }
        if (!quoted && !nested && element.compare(u"NULL", Qt::CaseInsensitive) == 0)
            elements.append({std::nullopt, false});
        else
            elements.append({element, nested});
        if (i >= inner.size())
            break;
        ++i; // the comma
    }
    return elements;
}

// Element type of the array types we read.
unsigned int elementType(unsigned int arrayType) {
    static const QHash<unsigned int, unsigned int> elements{
        {1000, 16},   {1005, 21},   {1007, 23},   {1016, 20},   {1028, 26},
        {1021, 700},  {1022, 701},  {1231, 1700}, {1009, 25},   {1015, 1043},
        {1014, 1042}, {1003, 19},   {199, 114},   {3807, 3802}, {1001, 17},
        {1115, 1114}, {1185, 1184}, {1182, 1082}, {2951, 2950}};
    return elements.value(arrayType, 0);
}

QDateTime timestampSemZona(const QString &text) {
    // "2024-03-31 14:00:00.123456", years beyond 9999 and BC dates aside.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        throw AppException(QStringLiteral("Data e hora inválida: %1").arg(text));
    const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     fraction.toInt());
    return DateTimeUtils::localWallClock(date, time);
}

QDateTime timestampComZona(const QString &text) {
    // "2024-03-31 14:00:00.123+02" or "+05:30": ISO 8601 once the offset has its minutes.
    QString iso = text;
    iso.replace(10, 1, u'T');
    static const QRegularExpression shortOffset(QStringLiteral(R"([+-]\d{2}$)"));
    if (shortOffset.match(iso).hasMatch())
        iso += QStringLiteral(":00");
    const QDateTime instant = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!instant.isValid())
        throw AppException(QStringLiteral("Data e hora inválida: %1").arg(text));
    return instant.toLocalTime();
}

} // namespace

Posicional paraPosicional(const QString &sql) {
    Posicional result;
    result.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const bool afterIdent = i > 0 && identPart(sql[i - 1]);
        qsizetype end = i;
        if (c == u'\'') {
            const bool escapes = i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                                 !(i > 1 && identPart(sql[i - 2]));
            end = pastQuoted(sql, i, escapes);
        } else if (c == u'"') {
            end = pastQuoted(sql, i, false);
        } else if (c == u'-' && sql.mid(i, 2) == u"--") {
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? sql.size() : end;
        } else if (c == u'/' && sql.mid(i, 2) == u"/*") {
            end = pastBlockComment(sql, i);
        } else if (c == u'$' && !afterIdent) {
            const QString tag = dollarTag(sql, i);
            if (!tag.isEmpty()) {
                const qsizetype close = sql.indexOf(tag, i + tag.size());
                end = close < 0 ? sql.size() : close + tag.size();
            }
        } else if (c == u'@' && i + 1 < sql.size() && identStart(sql[i + 1])) {
            qsizetype n = i + 1;
            while (n < sql.size() && (sql[n].isLetterOrNumber() || sql[n] == u'_'))
                ++n;
            const QString name = sql.mid(i + 1, n - i - 1);
            qsizetype index = result.names.indexOf(name);
            if (index < 0) {
                result.names.append(name);
                index = result.names.size() - 1;
            }
            result.sql += u'$' + QString::number(index + 1);
            i = n;
            continue;
        }
        if (end > i) {
            result.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

std::optional<QByteArray> paraTexto(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArray("true") : QByteArray("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toString().toUtf8();
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime: {
        const QDateTime local = value.toDateTime().toLocalTime();
        const int offset = local.offsetFromUtc();
        const int minutes = std::abs(offset) / 60;
        return (local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                (offset < 0 ? u'-' : u'+') +
                QStringLiteral("%1:%2")
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0')))
            .toUtf8();
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    default:
        return value.toString().toUtf8();
    }
}

QVariant decodificar(const QByteArray &text, unsigned int type) {
    const QString s = QString::fromUtf8(text);
    switch (type) {
    case 16: // bool
        return s == u"t";
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return s.toLongLong();
    case 700: // float4
    case 701: // float8
        return s.toDouble();
    case 17: { // bytea, hex form
        if (!text.startsWith("\\x"))
            throw AppException(QStringLiteral("bytea em formato inesperado."));
        return QByteArray::fromHex(text.mid(2));
    }
    case 1114: // timestamp
        return timestampSemZona(s);
    case 1184: // timestamptz
        return timestampComZona(s);
    case 1082: // date
        return QDate::fromString(s, Qt::ISODate);
    default:
        break;
    }
    if (const unsigned int element = elementType(type)) {
        QVariantList list;
        for (const Elemento &item : arrayElements(s)) {
            if (!item.texto)
                list.append(QVariant());
            else
                list.append(decodificar(item.texto->toUtf8(), item.subArray ? type : element));
        }
        return list;
    }
    return s;
}

QString montarSelect(const QString &table, const QString &where, const QString &orderBy,
                     std::optional<int> limit) {
    QString condicao = where;
    condicao.remove(QStringLiteral("WHERE")).remove(QStringLiteral("where"));
    QString ordem = orderBy;
    ordem.remove(QStringLiteral("ORDER BY")).remove(QStringLiteral("order by"));
    QStringList lines{QStringLiteral("SELECT * "), QStringLiteral("FROM ") + table};
    lines << (condicao.trimmed().isEmpty() ? QString() : QStringLiteral("WHERE ") + condicao);
    lines << (ordem.trimmed().isEmpty() ? QString() : QStringLiteral("ORDER BY ") + ordem);
    lines << (limit ? QStringLiteral(" LIMIT ") + QString::number(*limit) : QString());
    return lines.join(u'\n');
}

} // namespace QuastelSql
