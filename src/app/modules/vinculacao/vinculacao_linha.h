#pragma once

#include "app/shared/database/local/sql_row.h"
#include "vinculacao_entity.h"

#include <QString>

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

// The stored pairing and its row of the table "vinculacao", apart from the repository so that the
// mapping can be exercised without a database.
namespace VinculacaoLinha {
// Without a creation time the row gets now.
SqlRow paraLinha(const VinculacaoEntity &record);
// Throws when a time stamp is not ISO 8601 or the product is unknown.
VinculacaoEntity daLinha(const SqlRow &row);
} // namespace VinculacaoLinha
