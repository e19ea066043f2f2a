#pragma once

#include "app/shared/database/local/database_local.h"
#include "app/shared/repositories/table_repository_local.h"
#include "i_vinculacao_repository_local.h"
#include "vinculacao_entity.h"

// Columns of the table "vinculacao" besides the common ones.
namespace VinculacaoColumns {
inline const QString idVinculacao = QStringLiteral("id_vinculacao");
inline const QString nomeDispositivo = QStringLiteral("nome_dispositivo");
inline const QString cpfCnpj = QStringLiteral("cpf_cnpj");
inline const QString nomeEmpresa = QStringLiteral("nome_empresa");
inline const QString idCliente = QStringLiteral("id_cliente");
inline const QString aplicativo = QStringLiteral("aplicativo");
inline const QString nomeAplicativo = QStringLiteral("nome_aplicativo");
inline const QString idPontoImpressao = QStringLiteral("id_ponto_impressao");
inline const QString idVinculacaoAplicativo = QStringLiteral("id_vinculacao_aplicativo");
inline const QString host = QStringLiteral("host");
inline const QString porta = QStringLiteral("porta");
inline const QString servidorLocal = QStringLiteral("servidor_local");
} // namespace VinculacaoColumns

class VinculacaoRepositoryLocal
    : public TableRepositoryLocal<VinculacaoEntity, IVinculacaoRepositoryLocal> {
public:
    static QString table() { return QStringLiteral("vinculacao"); }
    // The table's part of the local file: version 2 added servidor_local.
    static LocalTableSchema schema();

    VinculacaoRepositoryLocal() : TableRepositoryLocal(table()) {}

    QString getIdColumnName() const override { return VinculacaoColumns::idVinculacao; }
    SqlRow toMap(const VinculacaoEntity &record) const override;
    VinculacaoEntity fromMap(const SqlRow &row) const override;
    void validate(const VinculacaoEntity &record) const override;
    void create(SqliteBatch &batch) const override;
};
