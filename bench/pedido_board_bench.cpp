// Cost of one change notice on a busy board: 500 open orders of 5 items, notices of 10 orders
// applied by the board controller (list search, replace or append, on-premises batch check,
// filtered view, counters, disposal of the stores that leave). Baseline, measured in the same
// run: building and discarding the same 10 order stores, which no notice can avoid. Run on demand:
//   build/bench/pedido_board_bench
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/services/pedido_service.h"
#include "app/modules/vinculacao/i_vinculacao_service.h"
#include "fake_clock.h"
#include "utils/core/blocking_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextStream>
#include <ctime>
#include <memory>

namespace {
constexpr int kPedidos = 500;
constexpr int kItens = 5;
constexpr int kPorAviso = 10;
constexpr int kAvisos = 200;

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

PedidoEntity pedido(int n, const QString &codigo, const QDateTime &hora) {
    PedidoEntity registro{.identificador = QString::number(n),
                          .numeroAtendimento = n,
                          .externalId = QStringLiteral("at-%1").arg(n),
                          .tipoPedido = TipoPedidoEnum::mesa,
                          .atendente = QStringLiteral("Ana"),
                          .codigoPedido = codigo};
    for (int i = 0; i < kItens; ++i)
        registro.itens.append(ItemPedidoEntity{
            .descricao = i < 2 ? QStringLiteral("X-Bacon") : QStringLiteral("Item %1").arg(i),
            .dataHoraPedido = hora.addSecs(-60 * (n % 120)),
            .quantidade = 1,
            .externalId = QStringLiteral("it-%1-%2-%3").arg(n).arg(codigo).arg(i),
            .codigoPedido = codigo});
    return registro;
}

class Vinculacoes : public IVinculacaoService {
public:
    explicit Vinculacoes(AplicativoEnum aplicativo) {
        m_vinculacao.base = BaseEntity::novo();
        m_vinculacao.idPontoImpressao = QStringLiteral("5");
        m_vinculacao.dadosAplicativo.aplicativo = aplicativo;
    }
    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override {
        co_return std::optional<VinculacaoEntity>(m_vinculacao);
    }
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override {
        co_return record;
    }
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override { co_return record; }

private:
    VinculacaoEntity m_vinculacao;
};

// Serves the initial board; the bench delivers notices through its signals.
class Fonte : public PedidoHub {
public:
    QList<PedidoEntity> pedidos;

    void alterados(const QList<PedidoEntity> &lista) { emit pedidosAlterados(lista); }
    void removido(const QString &idPedido) { emit pedidoRemovido(idPedido); }

    QCoro::Task<QList<PedidoEntity>> getAll(VinculacaoEntity, QString,
                                            std::optional<QVariantMap>) override {
        co_return QList<PedidoEntity>(pedidos);
    }
    QCoro::Task<> monitorarPedidos(VinculacaoEntity) override { co_return; }
    QCoro::Task<> monitorarVinculo(VinculacaoEntity) override { co_return; }
    QCoro::Task<> alterarStatusProducao(QString, std::optional<QDateTime>, QString, QString,
                                        StatusPedidoEnum) override {
        co_return;
    }
    QCoro::Task<> alterarStatusItens(std::optional<QDateTime>, QList<ItemPedidoEntity>,
                                     StatusPedidoEnum) override {
        co_return;
    }
    QCoro::Task<bool> testarConexao(VinculacaoEntity) override { co_return true; }
    QCoro::Task<> dispose() override { co_return; }
};

QCoro::Task<std::shared_ptr<PedidoHub>> criar(std::shared_ptr<PedidoHub> hub) {
    co_return hub;
}

QCoro::Task<> nada() {
    co_return;
}

void apagarAdiados() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Quadro {
    std::shared_ptr<Fonte> fonte = std::make_shared<Fonte>();
    std::unique_ptr<PedidoController> controller;

    Quadro(AplicativoEnum aplicativo, const QDateTime &agora) {
        for (int n = 0; n < kPedidos; ++n)
            fonte->pedidos.append(pedido(n, QStringLiteral("B1"), agora));
        std::shared_ptr<PedidoHub> hub = fonte;
        controller = std::make_unique<PedidoController>(
            std::make_shared<Vinculacoes>(aplicativo),
            std::make_shared<PedidoService>([hub] { return criar(hub); }), nullptr,
            PedidoController::Rotas{[](QString) { return nada(); }, {}});
        blockingWait(controller->load());
    }
};

// CPU seconds per call of `passo`, deferred deletions included.
template <typename Passo> double medir(Passo passo) {
    const double inicio = cpuSeconds();
    for (int i = 0; i < kAvisos; ++i) {
        passo(i);
        apagarAdiados();
    }
    return (cpuSeconds() - inicio) / kAvisos;
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(20, 0)));

    // Ten orders spread over the board, as the source sends them again: every other notice with
    // the first item of each in preparation, so that each notice changes all ten.
    QList<PedidoEntity> substitutos[2];
    for (int i = 0; i < kPorAviso; ++i) {
        const PedidoEntity registro =
            pedido(i * (kPedidos / kPorAviso) + 7, QStringLiteral("B1"), clock.now());
        substitutos[0].append(registro);
        substitutos[1].append(registro);
        substitutos[1].last().itens.first().status = StatusPedidoEnum::emAndamento;
    }
    QList<PedidoEntity> novos;
    for (int i = 0; i < kPorAviso; ++i)
        novos.append(pedido(kPedidos + i, QStringLiteral("B1"), clock.now()));

    const double base = medir([&](int) {
        for (const PedidoEntity &registro : std::as_const(substitutos[0])) {
            PedidoStore *store = PedidoStoreFactory::fromEntity(registro);
            store->dispose();
            store->deleteLater();
        }
    });

    Quadro nuvem(AplicativoEnum::zelmo, clock.now());
    // The first notice only brings the board to the two versions' alternation.
    nuvem.fonte->alterados(substitutos[1]);
    const double substituicao = medir([&](int i) { nuvem.fonte->alterados(substitutos[i % 2]); });

    // Ten new services arrive, then a removal notice takes each of them away again.
    const double novosERemovidos = medir([&](int) {
        nuvem.fonte->alterados(novos);
        for (const PedidoEntity &registro : std::as_const(novos))
            nuvem.fonte->removido(registro.externalId);
    });

    const auto us = [](double segundos) { return QString::number(segundos * 1e6, 'f', 1); };
    const auto razao = [base](double segundos) { return QString::number(segundos / base, 'f', 2); };
    out << "pedido_board_bench: " << kPedidos << " open orders x " << kItens
        << " items, notices of " << kPorAviso << " orders, " << kAvisos << " notices each\n";
    out << "  baseline (build + discard 10 stores): " << us(base) << " us CPU\n";
    out << "  10 changed, updated in place:         " << us(substituicao)
        << " us CPU per notice, ratio " << razao(substituicao) << "\n";
    out << "  10 appended + 10 removal notices:     " << us(novosERemovidos)
        << " us CPU per round, ratio " << razao(novosERemovidos) << "\n";
    out << "  check: " << nuvem.controller->pedidos()->count() << " orders, "
        << nuvem.controller->pedidosFiltrados()->count() << " cards, "
        << nuvem.controller->quantidadeAguardando() << " waiting\n";
    return 0;
}
