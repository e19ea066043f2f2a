/*
 * Wires the real controller and service to a fake order source and builds the records they read.
 * Batches are written as short string keys, turned into entities on the way in and back into keys
 * when a test looks at the board. The constructor installs hooks shared by the whole process, so
 * the destructor has to clear them. montar fills the fake pairing and the fake source before it
 * builds the controller, because loading reads what they hold at that moment.
 */
#include "board_fixture.h"
#include "app/modules/pedido/controllers/reconexao_automatica.h"

namespace Board {

QDateTime hora(int h, int m) {
    return QDateTime(QDate(2024, 3, 5), QTime(h, m));
}

VinculacaoEntity vinculacao(AplicativoEnum aplicativo) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = QStringLiteral("Cozinha 1");
    v.idPontoImpressao = QStringLiteral("5");
    v.dadosAplicativo.idCliente = 42;
    v.dadosAplicativo.aplicativo = aplicativo;
    return v;
}

PedidoEntity registro(const QString &externalId, const QString &codigo, StatusPedidoEnum status,
                      int itens) {
    PedidoEntity pedido{.identificador = externalId,
                        .externalId = externalId,
                        .tipoPedido = TipoPedidoEnum::mesa,
                        .codigoPedido = codigo};
    // registro("7", "A", status, 2) gives the items "7A0" and "7A1"; with itens at 0 the batch has
    // an empty item list.
    for (int i = 0; i < itens; ++i)
        pedido.itens.append(ItemPedidoEntity{.descricao = QStringLiteral("X-Burguer"),
                                             .dataHoraPedido = hora(10, 0),
                                             .quantidade = 1,
                                             .externalId = externalId + codigo + QString::number(i),
                                             .status = status,
                                             .codigoPedido = codigo});
    return pedido;
}

QList<PedidoEntity> registros(const QStringList &chaves) {
    QList<PedidoEntity> resultado;
    // The first colon splits the key: "7:A" gives "7" and "A", and a key without a colon gives an
    // empty batch code.
    for (const QString &chave : chaves)
        resultado.append(registro(chave.section(u':', 0, 0), chave.section(u':', 1)));
    return resultado;
}

QStringList chaves(const ObjectListModel *pedidos) {
    QStringList resultado;
    for (const PedidoStore *pedido : pedidos->as<PedidoStore>())
        resultado.append(pedido->externalId() + u':' + pedido->codigoPedidoItem());
    return resultado;
}

QCoro::Task<std::shared_ptr<PedidoHub>> criar(std::shared_ptr<PedidoHub> hub) {
    co_return hub;
}

QCoro::Task<> nada() {
    co_return;
}

void apagarAdiados() {
    // A null receiver means every object of this thread. processEvents() leaves deferred deletions
    // pending, so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Fixture::Fixture() {
    // The reconnection waits as scheduled, without their random spread.
    ReconexaoAutomatica::variacao() = [] { return 1.0; };
    ColetaDadosUtils::setLeitorVinculacao(leitorColetaDados(vinculacoes));
    ColetaDadosUtils::setEnvio(
        [this](ColetaDados::DadosEvento dados) { eventos.append(std::move(dados)); });
}

Fixture::~Fixture() {
    // The controller goes while the hooks are still in place. The send hook captures this, so it
    // must be cleared before eventos is destroyed.
    controller.reset();
    ReconexaoAutomatica::variacao() = {};
    ColetaDadosUtils::setEnvio({});
    ColetaDadosUtils::setLeitorVinculacao({});
}

void Fixture::montar(AplicativoEnum aplicativo, const QList<PedidoEntity> &iniciais) {
    vinculacoes->armazenada = vinculacao(aplicativo);
    hub->pedidos = iniciais;
    // Shares the hub instead of copying it, so a later change to hub->pedidos shows in the next
    // fetch.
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

PedidoStore *Fixture::pedido(int row) const {
    return static_cast<PedidoStore *>(controller->pedidos()->get(row));
}

} // namespace Board
