/*
 * Supplies what the generic table repository needs to know about pairings: the row mapping, the
 * check on a record, and the table's definition with its upgrade. The mapping itself is delegated
 * to VinculacaoLinha. A new column has to be added in three places that agree: that mapping, the
 * CREATE TABLE here, and a new upgrade step for files that already exist.
 */
#include "vinculacao_repository_local.h"

#include "utils/core/app_exception.h"
#include "utils/extensions/string_extension.h"

SqlRow VinculacaoRepositoryLocal::toMap(const VinculacaoEntity &record) const {
    return VinculacaoLinha::paraLinha(record);
}

VinculacaoEntity VinculacaoRepositoryLocal::fromMap(const SqlRow &row) const {
    return VinculacaoLinha::daLinha(row);
}

// Server and port matter only to a pairing with a local server; without one, both may be absent.
// Texts of nothing but spaces count as missing, and the server is reported first when both are.
void VinculacaoRepositoryLocal::validate(const VinculacaoEntity &record) const {
    if (!record.servidorLocal)
        return;
    if (isNullOrWhiteSpace(record.dadosAplicativo.host))
        throw AppException(QStringLiteral("Servidor é obrigatório"));
    if (isNullOrWhiteSpace(record.dadosAplicativo.porta))
        throw AppException(QStringLiteral("Porta é obrigatória"));
}

// Always the newest layout, servidor_local included. Column names are spelled out here and must
// match VinculacaoColumns, which the row mapping uses.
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

// create() is an instance method, so the lambda makes a short-lived repository just to call it.
// Step 2 is for tables made before servidor_local existed: on a table from create() its ALTER
// would fail on a duplicate column.
LocalTableSchema VinculacaoRepositoryLocal::schema() {
    return {
        [](SqliteBatch &batch) { VinculacaoRepositoryLocal().create(batch); },
        {{2,
          [](SqliteBatch &batch) {
              // The column must exist before the UPDATE below. The default fills old rows with 0,
              // as SQLite requires for a NOT NULL column added to a table.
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
