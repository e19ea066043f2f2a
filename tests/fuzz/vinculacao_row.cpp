// The stored pairing read back from its row of the local database (VinculacaoLinha::daLinha). The
// input is a row as text, one column a line, "<column>=<type>:<value>" with the type SQLite gave
// the value: n (NULL), i (integer), f (real), t (text, UTF-8), b (blob). Checks: only AppException
// for a row it refuses; a pairing read is written and read again without failing, keeps every
// value but its time stamps, and from then on reads back the same.
#include "app/modules/vinculacao/vinculacao_linha.h"
#include "fuzz_support.h"
#include "utils/core/app_exception.h"

namespace {
SqlRow row(const QByteArray &input) {
    SqlRow row;
    for (const QByteArray &line : input.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.size() < equals + 3 || line[equals + 2] != ':')
            continue;
        const QString column = QString::fromUtf8(line.left(equals));
        const QByteArray value = line.mid(equals + 3);
        switch (line[equals + 1]) {
        case 'n':
            row.insert(column, QVariant());
            break;
        case 'i':
            row.insert(column, QVariant(value.toLongLong()));
            break;
        case 'f':
            row.insert(column, QVariant(value.toDouble()));
            break;
        case 't':
            row.insert(column, QVariant(QString::fromUtf8(value)));
            break;
        case 'b':
            row.insert(column, QVariant(value));
            break;
        default:
            break;
        }
    }
    return row;
}

// The row as SQLite gives back what the mapping writes (each value of its column's type): every
// integer as a 64-bit one, as SqliteDatabase binds and reads it.
SqlRow stored(const SqlRow &written) {
    SqlRow row;
    for (const auto &[column, value] : written.columns()) {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            row.insert(column, QVariant(value.toLongLong()));
            break;
        default:
            row.insert(column, value);
        }
    }
    return row;
}

VinculacaoEntity readBack(const VinculacaoEntity &record, const QString &detail) {
    try {
        return VinculacaoLinha::daLinha(stored(VinculacaoLinha::paraLinha(record)));
    } catch (const AppException &e) {
        Fuzz::fail("a pairing read is read again once written", detail + u'\n' + e.message());
    }
}

QString describe(const VinculacaoEntity &v) {
    const auto date = [](const std::optional<QDateTime> &d) {
        return d ? d->toString(Qt::ISODateWithMs) : QStringLiteral("-");
    };
    const auto text = [](const std::optional<QString> &t) { return t.value_or(u"-"_qs); };
    const DadosAplicativo &d = v.dadosAplicativo;
    return QStringList{v.base.id,
                       date(v.base.dataHoraCriado),
                       date(v.base.dataHoraUltimaAlteracao),
                       date(v.base.dataHoraDeletado),
                       v.nomeDispositivo,
                       d.idVinculacaoAplicativo,
                       d.cpfCnpj,
                       d.nomeEmpresa,
                       QString::number(d.idCliente),
                       text(d.host),
                       text(d.porta),
                       QString::number(d.aplicativo.value()),
                       v.idPontoImpressao,
                       v.nomeAplicativo,
                       v.servidorLocal ? u"local"_qs : u"-"_qs}
        .join(u" | ");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    VinculacaoEntity read;
    try {
        read = VinculacaoLinha::daLinha(row(input));
    } catch (const AppException &) {
        return 0;
    }
    const QString detail = QString::fromUtf8(input);
    const VinculacaoEntity written = readBack(read, detail);
    VinculacaoEntity sameStamps = read;
    sameStamps.base =
        BaseEntity{read.base.id, written.base.dataHoraCriado, written.base.dataHoraUltimaAlteracao,
                   written.base.dataHoraDeletado};
    Fuzz::check(written == sameStamps, "every value but the time stamps is kept",
                detail + u'\n' + describe(sameStamps) + u'\n' + describe(written));
    const auto presence = [](const BaseEntity &b) {
        return QList<bool>{b.dataHoraUltimaAlteracao.has_value(), b.dataHoraDeletado.has_value()};
    };
    Fuzz::check(presence(written.base) == presence(read.base), "a time stamp stays or stays absent",
                detail);
    const VinculacaoEntity again = readBack(written, detail);
    Fuzz::check(again == written, "read again, the same pairing",
                detail + u'\n' + describe(written) + u'\n' + describe(again));
    return 0;
}
