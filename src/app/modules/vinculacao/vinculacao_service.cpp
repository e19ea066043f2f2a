/*
 * Builds the pairing service on a repository and offers the read for callers that need a pairing
 * to exist.
 */
#include "vinculacao_service.h"

#include "utils/core/app_exception.h"
#include "vinculacao_repository_local.h"

VinculacaoService::VinculacaoService(std::shared_ptr<IVinculacaoRepositoryLocal> repository)
    : BaseService(repository ? std::move(repository)
                             : std::make_shared<VinculacaoRepositoryLocal>()) {}

QCoro::Task<VinculacaoEntity> vinculacaoObrigatoria(std::shared_ptr<IVinculacaoService> service) {
    const std::optional<VinculacaoEntity> vinculacao = co_await service->getFirst();
    // An empty result becomes an exception here, so callers receive a plain entity and need no
    // check.
    if (!vinculacao)
        throw AppException(QStringLiteral("Aplicativo não está vinculado."));
    co_return *vinculacao;
}
