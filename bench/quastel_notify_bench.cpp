// From a change committed in the point-of-sale database to the changed order delivered to the
// board, with 500 open orders at the station. Baseline in the same run: a minimal blocking libpq
// client that waits for the same notification and runs the same two statements (station check,
// order statement for the notified service) on one kept connection, reading every field.
// Starts its own throwaway server with scripts/quastel_db. Run on demand:
//   build/bench/quastel_notify_bench [rounds, default 60]
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/shared/database/quastel/quastel_database.h"
#include "support/quastel_bench_server.h"
#include "utils/core/blocking_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace BenchQuastel;

namespace {
constexpr int servicos = 500;
constexpr int primeiroServico = 500000;

int servicoDaRodada(int rodada) {
    return primeiroServico + 1 + (rodada * 37) % servicos;
}

// The source under test, driven by the event loop like the board drives it.
std::vector<double> medirFonte(const QString &porta, int rodadas) {
    auto endereco = [porta]() -> QCoro::Task<QuastelDatabase::Endereco> {
        co_return QuastelDatabase::Endereco{QStringLiteral("127.0.0.1"), porta};
    };
    PedidoHubQuastel hub(std::make_unique<QuastelDatabase>(endereco));
    VinculacaoEntity vinculacao;
    vinculacao.idPontoImpressao = QStringLiteral("1");
    vinculacao.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("7");

    QEventLoop loop;
    int entregues = 0;
    QObject::connect(&hub, &PedidoHub::pedidosAlterados, &loop,
                     [&](const QList<PedidoEntity> &pedidos) {
                         if (!pedidos.isEmpty())
                             ++entregues;
                         loop.quit();
                     });
    QObject::connect(&hub, &PedidoHub::pedidoRemovido, &loop, [&] { loop.quit(); });
    blockingWait(hub.monitorarPedidos(vinculacao));

    PGconn *escritor = conectar(porta);
    std::vector<double> tempos;
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        const int antes = entregues;
        executar(escritor, mudanca(servicoDaRodada(rodada)));
        relogio.start();
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
        limite.start(10000);
        while (entregues == antes && limite.isActive())
            loop.exec();
        if (entregues == antes)
            falhar(QStringLiteral("a fonte não entregou a mudança em 10 s."));
        tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
    }
    PQfinish(escritor);
    blockingWait(hub.dispose());
    return tempos;
}

std::vector<double> medirCliente(const QString &porta, int rodadas) {
    ClienteMinimo cliente(porta);
    std::vector<double> tempos;
    for (int rodada = 0; rodada < rodadas; ++rodada)
        tempos.push_back(cliente.rodada(mudanca(servicoDaRodada(rodada))));
    return tempos;
}

QString linha(const QString &nome, const Estatistica &e) {
    return QStringLiteral("%1 %2 %3 %4\n")
        .arg(nome, -34)
        .arg(QStringLiteral("%1 ms").arg(e.mediana, 0, 'f', 2), 10)
        .arg(QStringLiteral("%1 ms").arg(e.media, 0, 'f', 2), 10)
        .arg(QStringLiteral("%1 ms").arg(e.p90, 0, 'f', 2), 10);
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    Servidor servidor;
    const QString porta = servidor.porta();
    carregarPedidos(porta, primeiroServico, servicos);

    // Warm both paths, then alternate so drift of the machine hits both alike.
    medirFonte(porta, 5);
    medirCliente(porta, 5);
    std::vector<double> fonte;
    std::vector<double> cliente;
    for (int bloco = 0; bloco < 3; ++bloco) {
        const auto f = medirFonte(porta, rodadas / 3);
        const auto c = medirCliente(porta, rodadas / 3);
        fonte.insert(fonte.end(), f.begin(), f.end());
        cliente.insert(cliente.end(), c.begin(), c.end());
    }
    const Estatistica a = resumir(fonte);
    const Estatistica b = resumir(cliente);
    out() << QStringLiteral("%1 pedidos abertos na estação, %2 mudanças em cada caminho\n")
                 .arg(servicos)
                 .arg(fonte.size());
    out() << QStringLiteral("%1 %2 %3 %4\n")
                 .arg(QStringLiteral("caminho"), -34)
                 .arg(QStringLiteral("mediana"), 10)
                 .arg(QStringLiteral("média"), 10)
                 .arg(QStringLiteral("p90"), 10);
    out() << linha(QStringLiteral("fonte (pedidosAlterados)"), a);
    out() << linha(QStringLiteral("cliente libpq mínimo"), b);
    out() << QStringLiteral("razão fonte / cliente: %1 (mediana), %2 (média)\n")
                 .arg(a.mediana / b.mediana, 0, 'f', 2)
                 .arg(a.media / b.media, 0, 'f', 2);
    out().flush();
    return 0;
}
