#pragma once

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/controllers/reconexao_automatica.h"
#include "app/modules/pedido/services/pedido_service.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "app/shared/coleta_dados_utils.h"
#include "board_fixture.h"
#include "flow_fakes.h"
#include "test_utils.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace Faults {

// What a card says about one order: its batch, its status and each item's, as one line.
inline QString linha(const PedidoStore *pedido) {
    QStringList itens;
    for (const ItemPedidoStore *item : pedido->itens())
        itens << item->externalId() + u'=' + QString::number(item->status().value()) +
                     (item->deletado() ? QStringLiteral("x") : QString());
    itens.sort();
    return pedido->externalId() + u':' + pedido->codigoPedidoItem() + u' ' +
           QString::number(pedido->status().value()) + QStringLiteral(" [") + itens.join(u' ') +
           u']';
}

// The board as the cook sees it, in board order.
inline QStringList resumo(const ObjectListModel *pedidos) {
    QStringList linhas;
    for (const PedidoStore *pedido : pedidos->as<PedidoStore>())
        linhas << linha(pedido);
    return linhas;
}

// The orders a point of sale holds, as the board would show them.
inline QStringList resumo(const QList<PedidoEntity> &pedidos) {
    QObject dono;
    QStringList linhas;
    for (const PedidoEntity &pedido : pedidos) {
        PedidoStore *store = PedidoStoreFactory::fromEntity(pedido, &dono);
        linhas << linha(store);
        store->dispose();
    }
    return linhas;
}

inline QStringList ordenado(QStringList linhas) {
    linhas.sort();
    return linhas;
}

// Waits for `pronto`, at most 30 s of real time, moving the fake clock `passo` at a time between
// turns of the event loop and `orcamento` in all: whatever runs on the clock gets no more time
// than that to make `pronto` come true.
inline bool aguardar(FakeClock &relogio, const std::function<bool()> &pronto,
                     std::chrono::milliseconds orcamento, std::chrono::milliseconds passo) {
    std::chrono::milliseconds andado{0};
    return QTest::qWaitFor(
        [&] {
            if (pronto())
                return true;
            if (andado + passo <= orcamento) {
                relogio.advance(passo);
                andado += passo;
            }
            return pronto();
        },
        30000);
}

// A board over a real order source: the real controller and service, the pairing in memory,
// telemetry swallowed, no sound. Every connection status the title bar showed is kept, in order.
// How a write ended for the screen that asked: empty on success, else the message it shows.
class Desfecho {
public:
    Desfecho() = default;
    explicit Desfecho(QString mensagem) : m_mensagem(std::move(mensagem)), m_ok(false) {}
    bool ok() const { return m_ok; }
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
    bool m_ok = true;
};

inline QCoro::Task<Desfecho> desfecho(QCoro::Task<> escrita) {
    try {
        co_await std::move(escrita);
    } catch (...) {
        co_return Desfecho(AlteradorStatusPedido::falhaDe(std::current_exception()).mensagem);
    }
    co_return Desfecho();
}

class RealBoard {
public:
    std::shared_ptr<FakeVinculacaoService> vinculacoes = std::make_shared<FakeVinculacaoService>();
    std::unique_ptr<PedidoController> controller;
    QStringList status;

    // The source, made over the board's pairing service.
    using CriarFonte =
        std::function<std::shared_ptr<PedidoHub>(std::shared_ptr<IVinculacaoService>)>;

    RealBoard(VinculacaoEntity vinculacao, const CriarFonte &criarFonte) {
        // These cases follow what the source does by itself, and what the cook's refresh does:
        // the board's own retries would blur both (they have tests of their own).
        OpcoesQuadro::instance()->setReconexaoAutomatica(false);
        // Waits as scheduled, without their random spread.
        ReconexaoAutomatica::variacao() = [] { return 1.0; };
        ColetaDadosUtils::setEnvio([](ColetaDados::DadosEvento) {});
        vinculacoes->armazenada = std::move(vinculacao);
        const std::shared_ptr<PedidoHub> hub = criarFonte(vinculacoes);
        auto service = std::make_shared<PedidoService>([hub] { return Board::criar(hub); });
        PedidoController::Rotas rotas{[](QString) { return Board::nada(); }, {}};
        controller = std::make_unique<PedidoController>(vinculacoes, service, nullptr, rotas);
        // What the title bar binds to.
        QObject::connect(controller.get(), &PedidoController::statusConexaoDescricaoChanged,
                         controller.get(),
                         [this] { status << controller->statusConexaoDescricao(); });
    }
    ~RealBoard() {
        controller->dispose();
        controller.reset();
        Board::apagarAdiados();
        ColetaDadosUtils::setEnvio({});
        ReconexaoAutomatica::variacao() = {};
        OpcoesQuadro::instance()->recarregar();
    }
    RealBoard(const RealBoard &) = delete;
    RealBoard &operator=(const RealBoard &) = delete;

    // The board's refresh, as the user starts it.
    void recarregar() { await(controller->load()); }
    QString statusTexto() const { return controller->statusConexaoDescricao(); }
    QStringList resumo() const { return Faults::resumo(controller->pedidos()); }

    PedidoStore *pedido(const QString &externalId, const QString &codigo) const {
        const QList<PedidoStore *> pedidos = controller->pedidos()->as<PedidoStore>();
        const auto achado = std::find_if(pedidos.cbegin(), pedidos.cend(), [&](auto *p) {
            return p->externalId() == externalId && p->codigoPedidoItem() == codigo;
        });
        return achado == pedidos.cend() ? nullptr : *achado;
    }

    // A card's button or the item dialog's, with the message the screen would show.
    QCoro::Task<Desfecho> alterarPedido(PedidoStore *pedido, StatusPedidoEnum status) {
        return desfecho(controller->alterarStatusProducao(pedido, status));
    }
    QCoro::Task<Desfecho> alterarItem(ItemPedidoStore *item, StatusPedidoEnum status) {
        return desfecho(controller->alterarStatusItem(item, status));
    }
};

} // namespace Faults
