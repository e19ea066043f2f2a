#pragma once

#include "app/framework/module.h"
#include "app/framework/route_table.h"
#include "app/framework/router.h"
#include "vinculacao_conclusao_handler.h"
#include "vinculacao_repository_local.h"
#include "vinculacao_service.h"

// The pairing record's bindings, borrowed by every module, and the pairing screen.
class VinculacaoModule : public Module {
public:
    void binds(Binds &binds) override {
        binds.factory<IVinculacaoRepositoryLocal>(construct<VinculacaoRepositoryLocal>);
        binds.factory<IVinculacaoService>(construct<VinculacaoService, IVinculacaoRepositoryLocal>);
        // As the pairing screen's `vinculacaoHandler`, which the page is given by its type.
        binds.factory<VinculacaoHandler>(
            construct<VinculacaoConclusaoHandler, IVinculacaoService, Router>);
    }
    void routes(RouteBuilder &routes) override {
        routes.child(QStringLiteral("/"), PageRef::fromType(QStringLiteral("VinculacaoRoutePage")));
    }
};
