/*
 * Maps a pairing to its table row and back, flattening the nested application data into columns of
 * the same row. `detalhes` has no column: it is left out on writing and comes back absent, so
 * whatever must survive a restart has to be copied into a field of its own first, as the station
 * id is.
 */
#include "vinculacao_linha.h"

#include "app/shared/repositories/base_repository_local.h"
#include "utils/core/clock.h"

namespace {
// Absent becomes an SQL NULL; a present text, even an empty one, is kept as text.
QVariant optionalText(const std::optional<QString> &text) {
    return text ? QVariant(*text) : QVariant();
}

// The way back: NULL reads as absent, so `host` and `porta` keep the difference between absent and
// empty.
std::optional<QString> optionalText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}
} // namespace

namespace VinculacaoLinha {

SqlRow paraLinha(const VinculacaoEntity &record) {
    namespace C = VinculacaoColumns;
    const DadosAplicativo &dados = record.dadosAplicativo;
    // The creation time goes through toText() after its fallback because its column is NOT NULL;
    // the other two times may stay NULL.
    return SqlRow{
        {C::idVinculacao, record.base.id},
        {BaseColumns::dataHoraCriado,
         SqlDateTime::toText(record.base.dataHoraCriado.value_or(Clock::instance()->now()))},
        {BaseColumns::dataHoraDeletado, SqlDateTime::toValue(record.base.dataHoraDeletado)},
        {BaseColumns::dataHoraUltimaAlteracao,
         SqlDateTime::toValue(record.base.dataHoraUltimaAlteracao)},
        {C::nomeDispositivo, record.nomeDispositivo},
        {C::nomeAplicativo, record.nomeAplicativo},
        {C::cpfCnpj, dados.cpfCnpj},
        {C::nomeEmpresa, dados.nomeEmpresa},
        {C::idCliente, dados.idCliente},
        {C::aplicativo, dados.aplicativo.value()},
        {C::host, optionalText(dados.host)},
        {C::porta, optionalText(dados.porta)},
        {C::servidorLocal, record.servidorLocal ? 1 : 0},
        {C::idPontoImpressao, record.idPontoImpressao},
        {C::idVinculacaoAplicativo, dados.idVinculacaoAplicativo},
    };
}

VinculacaoEntity daLinha(const SqlRow &row) {
    namespace C = VinculacaoColumns;
    const QVariant servidorLocal = row.value(C::servidorLocal);
    // Built by position: the values must stay in the order of the fields of VinculacaoEntity and
    // DadosAplicativo. Several neighbours are all QString, so a swap would compile without
    // complaint.
    return VinculacaoEntity{
        baseDaLinha(row, C::idVinculacao),
        row.value(C::nomeDispositivo).toString(),
        DadosAplicativo{
            row.value(C::idVinculacaoAplicativo).toString(),
            row.value(C::cpfCnpj).toString(),
            row.value(C::nomeEmpresa).toString(),
            row.value(C::idCliente).toLongLong(),
            optionalText(row.value(C::host)),
            optionalText(row.value(C::porta)),
            AplicativoEnum::getByValue(row.value(C::aplicativo).toLongLong()),
            std::nullopt,
        },
        row.value(C::idPontoImpressao).toString(),
        row.value(C::nomeAplicativo).toString(),
        servidorLocal.typeId() == QMetaType::LongLong && servidorLocal.toLongLong() == 1,
    };
}

} // namespace VinculacaoLinha
