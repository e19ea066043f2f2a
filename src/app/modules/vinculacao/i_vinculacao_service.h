#pragma once

#include "app/shared/i_service.h"
#include "vinculacao_entity.h"

#include <memory>

// The stored pairing is getFirst(): the first live row of the table "vinculacao".
class IVinculacaoService : public IService<VinculacaoEntity> {};

// The stored pairing, for work that cannot go on without one: fails with "Aplicativo não está
// vinculado." when there is none. Holds the service until the read ends.
QCoro::Task<VinculacaoEntity> vinculacaoObrigatoria(std::shared_ptr<IVinculacaoService> service);
