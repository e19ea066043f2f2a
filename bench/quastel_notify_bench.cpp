// From a change committed in the point-of-sale database to the changed order delivered to the
// board, with 500 open orders at the station. Baseline in the same run: a minimal blocking libpq
// client that waits for the same notification and runs the same two statements (station check,
// order statement for the notified service) on fresh connections, reading every field.
// Starts its own throwaway server with scripts/quastel_db. Run on demand:
//   build/bench/quastel_notify_bench [rounds, default 60]
#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/shared/database/remote/quastel/quastel_database.h"
#include "app/shared/database/remote/quastel/quastel_sql.h"
#include "utils/core/app_settings.h"
#include "utils/core/blocking_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <numeric>
#include <sys/select.h>

namespace {
constexpr int servicos = 500;
constexpr int primeiroServico = 500000;

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

[[noreturn]] void falhar(const QString &mensagem) {
    out() << "quastel_notify_bench: " << mensagem << Qt::endl;
    std::exit(1);
}

QString conninfo(const QString &porta) {
    return QStringLiteral("host=127.0.0.1 hostaddr=127.0.0.1 port=%1 dbname=Velkor user=postgres "
                          "password='%2' application_name=Tavrik sslmode=disable "
                          "gssencmode=disable client_encoding=UTF8 options='-c TimeZone=UTC'")
        .arg(porta, AppSettings::current().quastelDbPassword);
}

PGconn *conectar(const QString &porta) {
    PGconn *conn = PQconnectdb(conninfo(porta).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        falhar(QString::fromUtf8(PQerrorMessage(conn)));
    return conn;
}

void executar(PGconn *conn, const QString &sql) {
    PGresult *res = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQresultErrorMessage(res)));
    PQclear(res);
}

// One statement on a connection of its own, every field read, as the source does it.
qsizetype consultar(const QString &porta, const QString &sql, const QList<QByteArray> &valores) {
    PGconn *conn = conectar(porta);
    std::vector<const char *> parametros;
    for (const QByteArray &valor : valores)
        parametros.push_back(valor.constData());
    PGresult *res = PQexecParams(conn, sql.toUtf8().constData(), int(parametros.size()), nullptr,
                                 parametros.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQresultErrorMessage(res)));
    qsizetype bytes = 0;
    for (int linha = 0; linha < PQntuples(res); ++linha)
        for (int coluna = 0; coluna < PQnfields(res); ++coluna)
            bytes +=
                QByteArray(PQgetvalue(res, linha, coluna), PQgetlength(res, linha, coluna)).size();
    PQclear(res);
    PQfinish(conn);
    return bytes;
}

// The station's open orders: one walk-in service of three kitchen items each.
void carregarPedidos(const QString &porta) {
    PGconn *conn = conectar(porta);
    executar(conn, QStringLiteral(
                       "INSERT INTO atendimento (id_atendimento, numero_atendimento, "
                       "data_hora_abertura) SELECT %1 + g, 1000 + g, localtimestamp - interval "
                       "'1 hour' FROM generate_series(1, %2) AS g;"
                       "INSERT INTO atendimento_item (id_atendimento, id_produto, qtd, "
                       "codigo_pedido, status_producao_kds, data_hora_inclusao, "
                       "id_usuario_atendente) SELECT %1 + g, p, 1, '1', 0, localtimestamp - "
                       "interval '1 hour' + g * interval '1 second', 1 FROM generate_series(1, "
                       "%2) AS g, generate_series(1, 3) AS p;"
                       "ANALYZE;")
                       .arg(primeiroServico)
                       .arg(servicos));
    PQfinish(conn);
}

// Moves one item of the service back and forth, so every round is a real change.
QString mudanca(int rodada) {
    const int servico = primeiroServico + 1 + (rodada * 37) % servicos;
    return QStringLiteral("UPDATE atendimento_item SET status_producao_kds = 1 - "
                          "status_producao_kds WHERE id_atendimento = %1 AND id_produto = 2")
        .arg(servico);
}

struct Estatistica {
    double mediana;
    double media;
    double p90;
};

Estatistica resumir(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()),
            ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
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
    PedidoHub::OnPedidosAlterados alterados = [&](QList<PedidoEntity> pedidos) {
        if (!pedidos.isEmpty())
            ++entregues;
        loop.quit();
    };
    PedidoHub::OnReconectado reconectado = []() -> QCoro::Task<> { co_return; };
    PedidoHub::OnPedidoRemovido removido = [&](QString) { loop.quit(); };
    blockingWait(hub.monitorarPedidos(alterados, reconectado, removido, vinculacao));

    PGconn *escritor = conectar(porta);
    std::vector<double> tempos;
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        const int antes = entregues;
        executar(escritor, mudanca(rodada));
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

// The minimal client: LISTEN, wait on the socket, then the same two statements.
std::vector<double> medirCliente(const QString &porta, int rodadas) {
    const QuastelSql::Posicional estacao = QuastelSql::paraPosicional(QuastelSql::montarSelect(
        QStringLiteral("ponto_impressao"),
        QStringLiteral("tavrik_id_vinculacao = @tavrik_id_vinculacao"), {}, std::nullopt));
    const QuastelSql::Posicional pedidos = QuastelSql::paraPosicional(PedidoHubQuastel::sqlPedidos(
        QStringLiteral("atendimento.id_atendimento = @id_atendimento")));

    PGconn *ouvinte = conectar(porta);
    executar(ouvinte, QStringLiteral("LISTEN \"%1\"").arg(PedidoHubQuastel::canalPedidos));
    PGconn *escritor = conectar(porta);
    std::vector<double> tempos;
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        executar(escritor, mudanca(rodada));
        relogio.start();
        PGnotify *aviso = nullptr;
        while (!aviso) {
            PQconsumeInput(ouvinte);
            aviso = PQnotifies(ouvinte);
            if (aviso)
                break;
            const int socket = PQsocket(ouvinte);
            fd_set leitura;
            FD_ZERO(&leitura);
            FD_SET(socket, &leitura);
            timeval espera{10, 0};
            if (select(socket + 1, &leitura, nullptr, nullptr, &espera) <= 0)
                falhar(QStringLiteral("o cliente não recebeu a notificação em 10 s."));
        }
        const QJsonObject payload = QJsonDocument::fromJson(aviso->extra).object();
        PQfreemem(aviso);
        const QByteArray servico =
            QByteArray::number(payload.value(QStringLiteral("id_atendimento")).toInteger());

        consultar(porta, estacao.sql, {QByteArrayLiteral("7")});
        QList<QByteArray> valores;
        for (const QString &nome : pedidos.names) {
            if (nome == QStringLiteral("id_atendimento"))
                valores << servico;
            else if (nome == QStringLiteral("ponto_impressao"))
                valores << QByteArrayLiteral("1");
            else
                valores << QByteArrayLiteral("2"); // the finished status
        }
        if (consultar(porta, pedidos.sql, valores) == 0)
            falhar(QStringLiteral("o cliente não leu o pedido."));
        tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
    }
    PQfinish(escritor);
    PQfinish(ouvinte);
    return tempos;
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    if (qEnvironmentVariableIsEmpty("TAVRIK_QUASTEL_DB_PASSWORD"))
        qputenv("TAVRIK_QUASTEL_DB_PASSWORD",
                QUuid::createUuid().toString(QUuid::Id128).toLatin1());
    AppSettings::reload();

    QTemporaryDir dir(QStringLiteral("/tmp/tavrik-bench-XXXXXX"));
    const QString script = QStringLiteral(TAVRIK_SOURCE_DIR "/scripts/quastel_db");
    QProcess iniciar;
    iniciar.start(QStringLiteral("bash"), {script, QStringLiteral("start"), dir.path()});
    if (!iniciar.waitForFinished(120000) || iniciar.exitCode() != 0)
        falhar(QStringLiteral("o servidor de teste não iniciou: ") +
               QString::fromUtf8(iniciar.readAllStandardError()));
    const QString porta = QString::fromUtf8(iniciar.readAllStandardOutput()).trimmed();
    const auto parar = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("stop"), dir.path()});
    });
    carregarPedidos(porta);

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
    const auto linha = [](const QString &nome, const Estatistica &e) {
        return QStringLiteral("%1 %2 %3 %4\n")
            .arg(nome, -34)
            .arg(QStringLiteral("%1 ms").arg(e.mediana, 0, 'f', 2), 10)
            .arg(QStringLiteral("%1 ms").arg(e.media, 0, 'f', 2), 10)
            .arg(QStringLiteral("%1 ms").arg(e.p90, 0, 'f', 2), 10);
    };
    out() << linha(QStringLiteral("fonte (onPedidosAlterados)"), a);
    out() << linha(QStringLiteral("cliente libpq mínimo"), b);
    out() << QStringLiteral("razão fonte / cliente: %1 (mediana), %2 (média)\n")
                 .arg(a.mediana / b.mediana, 0, 'f', 2)
                 .arg(a.media / b.media, 0, 'f', 2);
    out().flush();
    return 0;
}
