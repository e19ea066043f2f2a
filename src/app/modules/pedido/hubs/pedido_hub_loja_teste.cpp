#include "pedido_hub_loja_teste.h"
#include "app/shared/classes/opcoes_quadro.h"

#include "utils/core/clock.h"
#include "utils/core/uuid_utils.h"

#include <chrono>
#include <random>

namespace {
constexpr int kPedidos = 5;
// Orders from this position on are already in preparation.
constexpr int kPrimeiroEmAndamento = 3;
constexpr std::chrono::seconds kDemoraGravacao{1};
// One order of each kind the board tells apart by colour, and notes that hold attention words.
const TipoPedidoEnum kTipos[kPedidos] = {
    TipoPedidoEnum::mesa, TipoPedidoEnum::comanda, TipoPedidoEnum::atendimentoAvulso,
    TipoPedidoEnum::deliveryEntrega, TipoPedidoEnum::deliveryRetirada};
constexpr int kPedidoComObservacao = 1;
constexpr int kPedidoComItemObservado = 3;
} // namespace

const QStringList &PedidoHubLojaTeste::produtos() {
    static const QStringList nomes{QStringLiteral("Coca-Cola"),
                                   QStringLiteral("Guaraná"),
                                   QStringLiteral("Fanta"),
                                   QStringLiteral("Sprite"),
                                   QStringLiteral("Água"),
                                   QStringLiteral("Suco de laranja"),
                                   QStringLiteral("Suco de uva"),
                                   QStringLiteral("Suco de maracujá"),
                                   QStringLiteral("Suco de abacaxi"),
                                   QStringLiteral("Suco de morango"),
                                   QStringLiteral("Hambuguer"),
                                   QStringLiteral("X-Burguer"),
                                   QStringLiteral("X-Salada"),
                                   QStringLiteral("X-Bacon"),
                                   QStringLiteral("X-Tudo"),
                                   QStringLiteral("Pizza de calabresa"),
                                   QStringLiteral("Pizza de frango"),
                                   QStringLiteral("Pizza de mussarela"),
                                   QStringLiteral("Pizza de portuguesa"),
                                   QStringLiteral("Pizza de bacon"),
                                   QStringLiteral("Pizza de chocolate")};
    return nomes;
}

QString PedidoHubLojaTeste::observacaoPedido() {
    return QStringLiteral("Cliente com alergia a amendoim");
}

QString PedidoHubLojaTeste::observacaoItem() {
    return QStringLiteral("Sem lactose");
}

QList<TipoPedidoEnum> PedidoHubLojaTeste::tipos() {
    return {std::begin(kTipos), std::end(kTipos)};
}

int PedidoHubLojaTeste::sortear(int n) {
    std::random_device gerador;
    return std::uniform_int_distribution<int>(1, n)(gerador);
}

QCoro::Task<QList<PedidoEntity>> PedidoHubLojaTeste::getAll(VinculacaoEntity, QString,
                                                            std::optional<QVariantMap>) {
    // The orders of every kind and the notes show what the board's colours and attention words do;
    // with both off the store is as it always was: tables only, no notes.
    const OpcoesQuadro *opcoes = OpcoesQuadro::instance();
    const bool variado = opcoes->coresTipo();
    const bool anotado = !opcoes->palavrasAtencao().isEmpty();
    QList<PedidoEntity> pedidos;
    pedidos.reserve(kPedidos);
    for (int i = 0; i < kPedidos; ++i) {
        PedidoEntity pedido{.identificador = QString::number(sortear()),
                            .numeroAtendimento = sortear(),
                            .externalId = UuidUtils::v1(),
                            .tipoPedido = variado ? kTipos[i] : TipoPedidoEnum::mesa,
                            .atendente = QStringLiteral("Garçom"),
                            .observacao = anotado && i == kPedidoComObservacao
                                              ? std::optional(observacaoPedido())
                                              : std::nullopt,
                            .itens = {},
                            .codigoPedido = QString::number(i)};
        const int quantidadeItens = sortear(9);
        for (int j = 0; j < quantidadeItens; ++j) {
            pedido.itens.append(ItemPedidoEntity{
                .descricao = produtos().at(sortear(int(produtos().size())) % produtos().size()),
                .dataHoraPedido = Clock::instance()->now().addSecs(-60 * i),
                .quantidade = 1.0,
                .externalId = UuidUtils::v1(),
                .status = i >= kPrimeiroEmAndamento ? StatusPedidoEnum::emAndamento
                                                    : StatusPedidoEnum::aguardando,
                .deletado = false,
                .codigoPedido = QString::number(i),
                .tipoItem = TipoItemEnum::normal,
                .numeroCasasDecimais = 0});
        }
        if (anotado && i == kPedidoComItemObservado)
            pedido.itens.first().observacao = observacaoItem();
        pedidos.append(std::move(pedido));
    }
    co_return pedidos;
}

QCoro::Task<> PedidoHubLojaTeste::monitorarPedidos(VinculacaoEntity) {
    reportarStatusConexao(StatusConexaoEnum::conectado);
    co_return;
}

QCoro::Task<> PedidoHubLojaTeste::monitorarVinculo(VinculacaoEntity) {
    co_return;
}

QCoro::Task<> PedidoHubLojaTeste::alterarStatusProducao(QString, std::optional<QDateTime>, QString,
                                                        QString, StatusPedidoEnum) {
    co_await Clock::instance()->sleep(kDemoraGravacao);
}

// Waits like the order-level write, so the item's progress shows in a demonstration too.
QCoro::Task<> PedidoHubLojaTeste::alterarStatusItens(std::optional<QDateTime>,
                                                     QList<ItemPedidoEntity>, StatusPedidoEnum) {
    co_await Clock::instance()->sleep(kDemoraGravacao);
}

QCoro::Task<bool> PedidoHubLojaTeste::testarConexao(VinculacaoEntity) {
    co_return true;
}

QCoro::Task<> PedidoHubLojaTeste::dispose() {
    co_return;
}
