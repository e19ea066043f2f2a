/*
 * Joins the pairing's entity, local repository and service interface through BaseService, adding
 * only a constructor whose repository may be omitted.
 */
#pragma once

#include "app/shared/base_service.h"
#include "i_vinculacao_repository_local.h"
#include "i_vinculacao_service.h"

#include <memory>

class VinculacaoService
    : public BaseService<VinculacaoEntity, IVinculacaoRepositoryLocal, IVinculacaoService> {
public:
    // Without a repository, the local table's.
    explicit VinculacaoService(std::shared_ptr<IVinculacaoRepositoryLocal> repository = {});
};
