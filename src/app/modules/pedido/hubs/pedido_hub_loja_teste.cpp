#include "pedido_hub_loja_teste.h"

#include "app/shared/classes/opcoes_quadro.h"
#include "utils/core/clock.h"
#include "utils/core/uuid_utils.h"

#include <algorithm>

#include <chrono>
#include <random>

namespace {
constexpr int kPedidos = 5;
// Orders from this position on are already in preparation.
constexpr int kPrimeiroEmAndamento = 3;
constexpr std::chrono::seconds kDemoraGravacao{1};
constexpr std::chrono::seconds kIntervaloAlteracao{20};

bool aberto(const ItemPedidoEntity &item) {
    return !item.deletado && item.status != StatusPedidoEnum::finalizado;
}
} // namespace

PedidoHubLojaTeste::~PedidoHubLojaTeste() = default;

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

int PedidoHubLojaTeste::sortear(int n) {
    std::random_device gerador;
    return std::uniform_int_distribution<int>(1, n)(gerador);
}

QCoro::Task<QList<PedidoEntity>> PedidoHubLojaTeste::getAll(VinculacaoEntity, QString,
                                                            std::optional<QVariantMap>) {
    QList<PedidoEntity> pedidos;
    pedidos.reserve(kPedidos);
    for (int i = 0; i < kPedidos; ++i) {
        PedidoEntity pedido{.identificador = QString::number(sortear()),
                            .numeroAtendimento = sortear(),
                            .externalId = UuidUtils::v1(),
                            .tipoPedido = TipoPedidoEnum::mesa,
                            .atendente = QStringLiteral("Garçom"),
                            .observacao = std::nullopt,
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
        pedidos.append(std::move(pedido));
    }
    m_pedidos = pedidos;
    co_return pedidos;
}

QCoro::Task<> PedidoHubLojaTeste::monitorarPedidos(VinculacaoEntity) {
    reportarStatusConexao(StatusConexaoEnum::conectado);
    if (!m_alteracoes && OpcoesQuadro::instance()->minutosAlteracao() > 0) {
        m_alteracoes = Clock::instance()->every(kIntervaloAlteracao);
        connect(m_alteracoes.get(), &ClockTicker::tick, this, &PedidoHubLojaTeste::alterarUmPedido);
    }
    co_return;
}

void PedidoHubLojaTeste::alterarUmPedido() {
    QList<qsizetype> abertos;
    for (qsizetype i = 0; i < m_pedidos.size(); ++i) {
        if (std::any_of(m_pedidos[i].itens.cbegin(), m_pedidos[i].itens.cend(), aberto))
            abertos.append(i);
    }
    if (abertos.isEmpty())
        return;
    // The open orders in turn, so that the first edits land on the cards in view.
    PedidoEntity &pedido = m_pedidos[abertos.at(m_proximaAlteracao % abertos.size())];
    QList<ItemPedidoEntity *> itens;
    for (ItemPedidoEntity &item : pedido.itens) {
        if (aberto(item))
            itens.append(&item);
    }
    ItemPedidoEntity &escolhido = *itens.at(sortear(int(itens.size())) - 1);
    const int alteracao = m_proximaAlteracao++ % 3;
    if (alteracao == 1 && itens.size() > 1) {
        escolhido.deletado = true;
    } else if (alteracao == 2) {
        escolhido.quantidade += 1;
    } else {
        ItemPedidoEntity novo = escolhido;
        novo.descricao = produtos().at(sortear(int(produtos().size())) % produtos().size());
        novo.externalId = UuidUtils::v1();
        novo.quantidade = 1.0;
        novo.dataHoraPedido = Clock::instance()->now();
        pedido.itens.append(novo);
    }
    emit pedidosAlterados({pedido});
}

QCoro::Task<> PedidoHubLojaTeste::monitorarVinculo(VinculacaoEntity) {
    co_return;
}

QCoro::Task<> PedidoHubLojaTeste::alterarStatusProducao(QString codigoPedido,
                                                        std::optional<QDateTime>,
                                                        QString idPedidoExterno, QString,
                                                        StatusPedidoEnum status) {
    for (PedidoEntity &pedido : m_pedidos) {
        if (pedido.codigoPedido == codigoPedido && pedido.externalId == idPedidoExterno) {
            for (ItemPedidoEntity &item : pedido.itens)
                item.status = status;
        }
    }
    co_await Clock::instance()->sleep(kDemoraGravacao);
}

// Waits like the order-level write, so the item's progress shows in a demonstration too.
QCoro::Task<> PedidoHubLojaTeste::alterarStatusItens(std::optional<QDateTime>,
                                                     QList<ItemPedidoEntity> itens,
                                                     StatusPedidoEnum status) {
    for (PedidoEntity &pedido : m_pedidos) {
        for (ItemPedidoEntity &item : pedido.itens) {
            if (std::any_of(itens.cbegin(), itens.cend(), [&](const ItemPedidoEntity &escrito) {
                    return escrito.externalId == item.externalId;
                }))
                item.status = status;
        }
    }
    co_await Clock::instance()->sleep(kDemoraGravacao);
}

QCoro::Task<bool> PedidoHubLojaTeste::testarConexao(VinculacaoEntity) {
    co_return true;
}

QCoro::Task<> PedidoHubLojaTeste::dispose() {
    m_alteracoes.reset();
    co_return;
}
