#pragma once

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/services/pedido_service.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "app/shared/aviso_sonoro_controller.h"
#include "fake_clock.h"
#include "flow_fakes.h"
#include "test_utils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace Board {

QDateTime hora(int h, int m);

VinculacaoEntity vinculacao(AplicativoEnum aplicativo);

// One batch `codigo` of service `externalId` with `itens` items in `status`; item ids are
// externalId + codigo + position.
PedidoEntity registro(const QString &externalId, const QString &codigo,
                      StatusPedidoEnum status = StatusPedidoEnum::aguardando, int itens = 1);

// "7:A" is batch A of service 7.
QList<PedidoEntity> registros(const QStringList &chaves);

QStringList chaves(const ObjectListModel *pedidos);

QCoro::Task<std::shared_ptr<PedidoHub>> criar(std::shared_ptr<PedidoHub> hub);

QCoro::Task<> nada();

// Runs the deletions the controller scheduled.
void apagarAdiados();

// A board over a scripted order source, with the real service, the real sound alert and every
// telemetry event recorded instead of sent.
class Fixture {
public:
    FakeClock clock{hora(10, 25)};
    std::shared_ptr<FakeVinculacaoService> vinculacoes = std::make_shared<FakeVinculacaoService>();
    std::shared_ptr<FakePedidoHub> hub = std::make_shared<FakePedidoHub>();
    std::shared_ptr<AvisoSonoroController> aviso = std::make_shared<AvisoSonoroController>();
    std::unique_ptr<PedidoController> controller;
    QStringList navegacoes;
    QList<ColetaDados::DadosEvento> eventos;

    Fixture();
    ~Fixture();

    // A controller over the pairing with `aplicativo`, loaded with `iniciais`.
    void montar(AplicativoEnum aplicativo, const QList<PedidoEntity> &iniciais);

    PedidoStore *pedido(int row) const;
};

} // namespace Board
