// The "@name" parameters of the point-of-sale statements (QuastelSql::paraPosicional), fed any
// text. Checks: every name is an identifier, listed once; a statement without "$" is rebuilt
// exactly by putting "@name" back for each "$n", and one without "@" comes out unchanged.
#include "app/shared/database/quastel/quastel_sql.h"
#include "fuzz_support.h"

#include <QSet>

namespace {
bool isIdentifier(const QString &name) {
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'_')
            return false;
    }
    return true;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "$n" back to "@name"; empty with `ok` false when an n names no parameter.
QString named(const QuastelSql::Posicional &result, bool &ok) {
    QString sql;
    ok = true;
    for (qsizetype i = 0; i < result.sql.size();) {
        if (result.sql[i] != u'$') {
            sql += result.sql[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < result.sql.size() && isAsciiDigit(result.sql[end]))
            ++end;
        const qsizetype n = result.sql.mid(i + 1, end - i - 1).toLongLong();
        if (n < 1 || n > result.names.size()) {
            ok = false;
            return {};
        }
        sql += u'@' + result.names[n - 1];
        i = end;
    }
    return sql;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString sql = Fuzz::text(data, size);
    const QuastelSql::Posicional result = QuastelSql::paraPosicional(sql);

    Fuzz::check(QSet<QString>(result.names.cbegin(), result.names.cend()).size() ==
                    result.names.size(),
                "a name is listed once", result.names.join(u','));
    for (const QString &name : result.names)
        Fuzz::check(isIdentifier(name), "names are identifiers", name);

    if (!sql.contains(u'@'))
        Fuzz::check(result.sql == sql && result.names.isEmpty(), "no \"@\", no change", sql);
    if (!sql.contains(u'$')) {
        bool ok = false;
        const QString rebuilt = named(result, ok);
        Fuzz::check(ok, "every \"$n\" names a parameter", result.sql);
        Fuzz::check(rebuilt == sql, "\"@name\" put back gives the statement",
                    sql + QStringLiteral("\n-> ") + result.sql);
    }
    return 0;
}
