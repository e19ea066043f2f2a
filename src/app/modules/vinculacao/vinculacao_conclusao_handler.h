#pragma once

#include "i_vinculacao_service.h"
#include "vinculacao_entity.h"
#include "vinculacao_pkg/controllers/vinculacao_handler.h"

#include <QCoroTask>
#include <functional>
#include <memory>

class Router;

// What the pairing screen does with a confirmed pairing: stores it, reports it to telemetry, and
// after a second starts over at the root route, which now opens the splash screen.
class VinculacaoConclusaoHandler : public VinculacaoHandler {
    Q_OBJECT
public:
    using Navegar = std::function<QCoro::Task<>(QString path)>;
    using Telemetria = std::function<void(const VinculacaoEntity &vinculacao)>;

    // Navigates with the application's router and reports to the usage events.
    VinculacaoConclusaoHandler(std::shared_ptr<IVinculacaoService> service,
                               std::shared_ptr<Router> router);
    VinculacaoConclusaoHandler(std::shared_ptr<IVinculacaoService> service, Navegar navegar,
                               Telemetria telemetria);

    // The record to store: device, station and product names from "Detalhes" (which must be
    // there); a local server for the on-premises product, or when "ServidorLocal" is true.
    static VinculacaoEntity criarVinculacao(const DadosAplicativo &dados);

    QCoro::Task<> onVinculacao(DadosAplicativo dados) override;

private:
    std::shared_ptr<IVinculacaoService> m_service;
    Navegar m_navegar;
    Telemetria m_telemetria;
};
