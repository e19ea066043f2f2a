/*
 * Declares the repository that keeps pairings in a table of the local SQLite file, with the
 * generic work inherited from TableRepositoryLocal.
 */
#pragma once

#include "app/shared/database/local/database_local.h"
#include "app/shared/repositories/table_repository_local.h"
#include "i_vinculacao_repository_local.h"
#include "vinculacao_entity.h"
#include "vinculacao_linha.h"

class VinculacaoRepositoryLocal
    : public TableRepositoryLocal<VinculacaoEntity, IVinculacaoRepositoryLocal> {
public:
    // Static, so the constructor can pass the name to the base class before this object exists.
    // The SQL in create() and schema() repeats it literally.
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
