#include "vinculacao_repository_local.h"

#include "utils/core/app_exception.h"
#include "utils/core/clock.h"
#include "utils/extensions/string_extension.h"

namespace {
QVariant optionalText(const std::optional<QString> &text) {
    return text ? QVariant(*text) : QVariant();
}

std::optional<QString> optionalText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}
} // namespace

SqlRow VinculacaoRepositoryLocal::toMap(const VinculacaoEntity &record) const {
    namespace C = VinculacaoColumns;
    const DadosAplicativo &dados = record.dadosAplicativo;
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

VinculacaoEntity VinculacaoRepositoryLocal::fromMap(const SqlRow &row) const {
    namespace C = VinculacaoColumns;
    const QVariant servidorLocal = row.value(C::servidorLocal);
    return VinculacaoEntity{
        baseFromMap(row),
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

void VinculacaoRepositoryLocal::validate(const VinculacaoEntity &record) const {
    if (!record.servidorLocal)
        return;
    if (isNullOrWhiteSpace(record.dadosAplicativo.host))
        throw AppException(QStringLiteral("Servidor é obrigatório"));
    if (isNullOrWhiteSpace(record.dadosAplicativo.porta))
        throw AppException(QStringLiteral("Porta é obrigatória"));
}

void VinculacaoRepositoryLocal::create(SqliteBatch &batch) const {
    batch.execute(QStringLiteral("CREATE TABLE vinculacao ("
                                 "id_vinculacao TEXT PRIMARY KEY, "
                                 "data_hora_criado TEXT NOT NULL, "
                                 "data_hora_deletado TEXT, "
                                 "data_hora_ultima_alteracao TEXT, "
                                 "nome_dispositivo TEXT NOT NULL, "
                                 "cpf_cnpj TEXT NOT NULL, "
                                 "nome_empresa TEXT NOT NULL, "
                                 "id_cliente INTEGER NOT NULL, "
                                 "aplicativo INTEGER NOT NULL, "
                                 "nome_aplicativo TEXT NOT NULL, "
                                 "id_ponto_impressao TEXT NOT NULL, "
                                 "id_vinculacao_aplicativo TEXT NOT NULL, "
                                 "host TEXT, "
                                 "porta TEXT, "
                                 "servidor_local INTEGER NOT NULL DEFAULT 0)"));
}

LocalTableSchema VinculacaoRepositoryLocal::schema() {
    return {
        [](SqliteBatch &batch) { VinculacaoRepositoryLocal().create(batch); },
        {{2,
          [](SqliteBatch &batch) {
              batch.execute(QStringLiteral("ALTER TABLE vinculacao ADD COLUMN servidor_local "
                                           "INTEGER NOT NULL DEFAULT 0;"));
              // Pairings made before the column existed with the on-premises product read from a
              // server on the local network.
              batch.execute(
                  QStringLiteral("UPDATE vinculacao SET servidor_local = 1 WHERE aplicativo = ?;"),
                  {AplicativoEnum::quastel.value()});
          }}},
    };
}
