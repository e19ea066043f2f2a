/*
 * Gives the pairing repository a type of its own for the bindings, adding nothing to IRepository.
 */
#pragma once

#include "app/shared/repositories/i_repository.h"
#include "vinculacao_entity.h"

class IVinculacaoRepositoryLocal : public IRepository<VinculacaoEntity> {};
