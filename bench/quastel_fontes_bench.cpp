// Many screens on one point-of-sale database with a small connection limit, through a rush: the
// order sources of 20 screens (each listening on both channels, with its own reads) on a server
// with max_connections = 60, 500 open orders at the station, then 1000 changes to 200 services
// in about a second. Reports whether the server refused any connection, how long after the last
// change every source holds what the database holds, and the most connections the server saw.
// The benchmark itself uses one more connection (the writer, which also counts the connections).
// Starts its own throwaway server with scripts/quastel_db. Run on demand:
//   build/bench/quastel_fontes_bench [sources, default 20] [max_connections, default 60]
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/shared/database/quastel/quastel_database.h"
#include "support/quastel_bench_server.h"
#include "utils/core/blocking_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTest>
#include <atomic>
#include <thread>

using namespace BenchQuastel;

namespace {
constexpr int abertos = 500;
constexpr int mudados = 200;
constexpr int mudancas = 1000;
constexpr int primeiroServico = 500000;

qint64 agoraNs() {
    static QElapsedTimer relogio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return relogio.nsecsElapsed();
}

// The item statuses of an order, sorted: what the database query below gives for a service.
QString assinatura(const PedidoEntity &pedido) {
    QString texto;
    for (const ItemPedidoEntity &item : pedido.itens)
        texto += QString::number(item.status.value());
    std::sort(texto.begin(), texto.end());
    return texto;
}

// One screen's source and what it would show of the changed services.
struct Tela {
    std::unique_ptr<PedidoHubQuastel> hub;
    QHash<QString, QString> quadro;
    int problemas = 0;

    QString resumo() const {
        QStringList linhas;
        for (int s = primeiroServico + 1; s <= primeiroServico + mudados; ++s)
            linhas << QStringLiteral("%1:%2").arg(s).arg(quadro.value(QString::number(s)));
        return linhas.join(u',');
    }
};
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int telas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const int limite = argc > 2 ? std::max(5, QString::fromLocal8Bit(argv[2]).toInt()) : 60;
    qputenv("TAVRIK_QUASTEL_DB_MAX_CONNECTIONS", QByteArray::number(limite));
    Servidor servidor;
    const QString porta = servidor.porta();
    carregarPedidos(porta, primeiroServico, abertos);

    VinculacaoEntity vinculacao;
    vinculacao.idPontoImpressao = QStringLiteral("1");
    vinculacao.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("7");
    const auto endereco = [porta]() -> QCoro::Task<QuastelDatabase::Endereco> {
        co_return QuastelDatabase::Endereco{QStringLiteral("127.0.0.1"), porta};
    };

    // Each screen as the board starts it: both listens, then the full read.
    std::vector<std::unique_ptr<Tela>> fontes;
    for (int i = 0; i < telas; ++i) {
        auto tela = std::make_unique<Tela>();
        Tela *t = tela.get();
        t->hub = std::make_unique<PedidoHubQuastel>(std::make_unique<QuastelDatabase>(endereco));
        QObject::connect(t->hub.get(), &PedidoHub::statusConexaoChanged,
                         [t](StatusConexaoEnum::Value status) {
                             if (status != StatusConexaoEnum::conectado)
                                 ++t->problemas;
                         });
        QObject::connect(t->hub.get(), &PedidoHub::pedidosAlterados,
                         [t](const QList<PedidoEntity> &pedidos) {
                             for (const PedidoEntity &pedido : pedidos)
                                 t->quadro.insert(pedido.externalId, assinatura(pedido));
                         });
        QObject::connect(t->hub.get(), &PedidoHub::pedidoRemovido,
                         [t](const QString &id) { t->quadro.remove(id); });
        blockingWait(t->hub->monitorarPedidos(vinculacao));
        blockingWait(t->hub->monitorarVinculo(vinculacao));
        for (const PedidoEntity &pedido : blockingWait(t->hub->getAll(vinculacao)))
            t->quadro.insert(pedido.externalId, assinatura(pedido));
        fontes.push_back(std::move(tela));
    }
    // Idle read connections close before the rush, as they would after a quiet spell.
    QTest::qWait(int(std::chrono::milliseconds(QuastelDatabase::leituraOciosa).count()) + 1000);
    // From here on any status but "connected" is trouble in the rush.
    for (const auto &tela : fontes)
        tela->problemas = 0;

    std::atomic<bool> fim{false};
    std::atomic<bool> parar{false};
    std::atomic<int> conexoesMaximas{0};
    std::atomic<qint64> fimEscrita{0};
    QString banco;
    const qint64 inicio = agoraNs();
    std::thread escritor([&] {
        PGconn *conn = conectar(porta);
        const auto contar = [&] {
            PGresult *res = PQexec(conn, "SELECT count(*) FROM pg_stat_activity WHERE "
                                         "application_name = 'Tavrik'");
            const int agora = PQntuples(res) ? std::atoi(PQgetvalue(res, 0, 0)) : 0;
            PQclear(res);
            conexoesMaximas = std::max(conexoesMaximas.load(), agora);
        };
        for (int i = 0; i < mudancas; ++i) {
            while (agoraNs() - inicio < qint64(i) * 1000000)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            executar(conn, mudanca(primeiroServico + 1 + (i * 7) % mudados));
            if (i % 20 == 0)
                contar();
        }
        fimEscrita = agoraNs();
        banco = valor(
            porta,
            QStringLiteral("SELECT string_agg(id_atendimento || ':' || s, ',' ORDER BY "
                           "id_atendimento) FROM (SELECT id_atendimento, "
                           "string_agg(status_producao_kds::text, '' ORDER BY status_producao_kds) "
                           "AS s FROM atendimento_item WHERE id_atendimento BETWEEN %1 AND %2 "
                           "GROUP BY id_atendimento) x")
                .arg(primeiroServico + 1)
                .arg(primeiroServico + mudados));
        fim = true;
        while (!parar) {
            contar();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        PQfinish(conn);
    });

    if (!QTest::qWaitFor([&] { return fim.load(); }, 60000))
        falhar(QStringLiteral("as mudanças não terminaram em 60 s."));
    qint64 assentou = -1;
    int iguais = 0;
    while (assentou < 0 && agoraNs() - fimEscrita.load() < qint64(30) * 1000000000) {
        iguais = 0;
        for (const auto &tela : fontes)
            iguais += tela->resumo() == banco ? 1 : 0;
        if (iguais == telas)
            assentou = agoraNs();
        else
            QTest::qWait(20);
    }
    parar = true;
    escritor.join();

    QFile log(servidor.pasta() + QStringLiteral("/postgres.log"));
    int recusadas = 0;
    if (log.open(QIODevice::ReadOnly))
        recusadas = int(log.readAll().count("too many clients"));
    int problemas = 0;
    quint64 leituras = 0;
    for (const auto &tela : fontes) {
        problemas += tela->problemas;
        leituras += tela->hub->leituras().iniciadas;
    }

    out() << QStringLiteral("%1 telas, max_connections = %2, %3 pedidos abertos; %4 mudanças em "
                            "%5 atendimentos, escritas em %6 ms\n")
                 .arg(telas)
                 .arg(limite)
                 .arg(abertos)
                 .arg(mudancas)
                 .arg(mudados)
                 .arg(double(fimEscrita.load() - inicio) / 1e6, 0, 'f', 0);
    out() << QStringLiteral("conexões recusadas pelo servidor: %1; avisos de problema das fontes: "
                            "%2\n")
                 .arg(recusadas)
                 .arg(problemas);
    out() << QStringLiteral("todas as telas iguais ao banco: %1\n")
                 .arg(assentou > 0
                          ? QStringLiteral("sim, %1 ms depois da última mudança")
                                .arg(double(assentou - fimEscrita.load()) / 1e6, 0, 'f', 0)
                          : QStringLiteral("NÃO em 30 s (%1 de %2)").arg(iguais).arg(telas));
    out() << QStringLiteral("leituras de atendimentos feitas: %1 (%2 por tela); conexões das "
                            "telas ao banco, máximo visto: %3\n")
                 .arg(leituras)
                 .arg(double(leituras) / telas, 0, 'f', 1)
                 .arg(conexoesMaximas.load());
    out().flush();
    for (const auto &tela : fontes)
        blockingWait(tela->hub->dispose());
    return assentou > 0 && recusadas == 0 ? 0 : 1;
}
