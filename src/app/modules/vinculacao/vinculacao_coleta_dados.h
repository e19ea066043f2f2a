#pragma once

#include "app/shared/coleta_dados_utils.h"
#include "i_vinculacao_service.h"
#include "vinculacao_entity.h"

#include <memory>

// The pairing as the usage events report it.
ColetaDadosVinculacao coletaDadosDe(const VinculacaoEntity &vinculacao);
// Reads the stored pairing through `service` for the usage events.
ColetaDadosUtils::LeitorVinculacao leitorColetaDados(std::shared_ptr<IVinculacaoService> service);
