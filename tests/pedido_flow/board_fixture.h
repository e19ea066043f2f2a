#pragma once

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/services/pedido_service.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "app/shared/sounds/aviso_sonoro/aviso_sonoro_controller.h"
#include "fake_clock.h"
#include "flow_fakes.h"
#include "test_utils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace Board {

inline QDateTime hora(int h, int m) {
    return QDateTime(QDate(2024, 3, 5), QTime(h, m));
}

inline VinculacaoEntity vinculacao(AplicativoEnum aplicativo) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = QStringLiteral("Cozinha 1");
    v.idPontoImpressao = QStringLiteral("5");
    v.dadosAplicativo.idCliente = 42;
    v.dadosAplicativo.aplicativo = aplicativo;
    return v;
}

// One batch `codigo` of service `externalId` with `itens` items in `status`; item ids are
// externalId + codigo + position.
inline PedidoEntity registro(const QString &externalId, const QString &codigo,
                             StatusPedidoEnum status = StatusPedidoEnum::aguardando,
                             int itens = 1) {
    PedidoEntity pedido{.identificador = externalId,
                        .externalId = externalId,
                        .tipoPedido = TipoPedidoEnum::mesa,
                        .codigoPedido = codigo};
    for (int i = 0; i < itens; ++i)
        pedido.itens.append(ItemPedidoEntity{.descricao = QStringLiteral("X-Burguer"),
                                             .dataHoraPedido = hora(10, 0),
                                             .quantidade = 1,
                                             .externalId = externalId + codigo + QString::number(i),
                                             .status = status,
                                             .codigoPedido = codigo});
    return pedido;
}

// "7:A" is batch A of service 7.
inline QList<PedidoEntity> registros(const QStringList &chaves) {
    QList<PedidoEntity> resultado;
    for (const QString &chave : chaves)
        resultado.append(registro(chave.section(u':', 0, 0), chave.section(u':', 1)));
    return resultado;
}

inline QStringList chaves(const ObjectListModel *pedidos) {
    QStringList resultado;
    for (const PedidoStore *pedido : pedidos->as<PedidoStore>())
        resultado.append(pedido->externalId() + u':' + pedido->codigoPedidoItem());
    return resultado;
}

inline QCoro::Task<std::shared_ptr<PedidoHub>> criar(std::shared_ptr<PedidoHub> hub) {
    co_return hub;
}

inline QCoro::Task<> nada() {
    co_return;
}

// Runs the deletions the controller scheduled.
inline void apagarAdiados() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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

    Fixture() {
        ColetaDadosUtils::setLeitorVinculacao(leitorColetaDados(vinculacoes));
        ColetaDadosUtils::setEnvio(
            [this](ColetaDados::DadosEvento dados) { eventos.append(std::move(dados)); });
    }
    ~Fixture() {
        controller.reset();
        ColetaDadosUtils::setEnvio({});
        ColetaDadosUtils::setLeitorVinculacao({});
    }

    // A controller over the pairing with `aplicativo`, loaded with `iniciais`.
    void montar(AplicativoEnum aplicativo, const QList<PedidoEntity> &iniciais) {
        vinculacoes->armazenada = vinculacao(aplicativo);
        hub->pedidos = iniciais;
        std::shared_ptr<PedidoHub> fonte = hub;
        auto service = std::make_shared<PedidoService>([fonte] { return criar(fonte); });
        PedidoController::Rotas rotas{[this](QString path) {
                                          navegacoes << path;
                                          return nada();
                                      },
                                      {}};
        controller = std::make_unique<PedidoController>(vinculacoes, service, aviso, rotas);
        await(controller->load());
        // Listening starts right after the load; the source then reports itself connected.
        QTRY_COMPARE(controller->statusConexao(), StatusConexaoEnum::conectado);
    }

    PedidoStore *pedido(int row) const {
        return static_cast<PedidoStore *>(controller->pedidos()->get(row));
    }
};

} // namespace Board
