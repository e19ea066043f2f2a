#include "vinculacao_service.h"

#include "vinculacao_repository_local.h"

VinculacaoService::VinculacaoService(std::shared_ptr<IVinculacaoRepositoryLocal> repository)
    : BaseService(repository ? std::move(repository)
                             : std::make_shared<VinculacaoRepositoryLocal>()) {}
