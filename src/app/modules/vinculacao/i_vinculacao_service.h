#pragma once

#include "app/shared/services/i_service.h"
#include "vinculacao_entity.h"

// The stored pairing is getFirst(): the first live row of the table "vinculacao".
class IVinculacaoService : public IService<VinculacaoEntity> {};
