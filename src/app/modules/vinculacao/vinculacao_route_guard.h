#pragma once

#include "app/framework/route_guard.h"
#include "i_vinculacao_service.h"

#include <memory>

// Lets the root route in only on a paired device; otherwise the router shows the pairing screen.
class VinculacaoRouteGuard : public RouteGuard {
public:
    explicit VinculacaoRouteGuard(std::shared_ptr<IVinculacaoService> vinculacaoService);

    // A failed read counts as unpaired; the error and its stack are printed.
    QCoro::Task<bool> canActivate(QString path) override;

private:
    std::shared_ptr<IVinculacaoService> m_vinculacaoService;
};
