/*
 * Times how long a plain libpq client takes to see an order change, on a server that a bash script
 * runs from a temporary folder. Servidor comes first: it settles the password that conninfo reads
 * and learns the port. carregarPedidos then fills the tables, mudanca supplies an update,
 * ClienteMinimo::rodada times it and resumir condenses the timings. Helpers return no error codes,
 * because falhar ends the process.
 */
#include "quastel_bench_server.h"

#include "diretorio_fonte.h"

#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "app/shared/database/quastel/quastel_sql.h"
#include "utils/core/app_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <sys/select.h>

namespace BenchQuastel {
namespace {
const QString script = QString::fromUtf8(diretorioFonte) + QLatin1String("/scripts/quastel_db");

// The two-argument arg() fills both places in one pass, so a %1 inside the password is not
// expanded. Sessions run in UTC, which makes localtimestamp below UTC time.
QString conninfo(const QString &porta) {
    return QStringLiteral("host=127.0.0.1 hostaddr=127.0.0.1 port=%1 dbname=Velkor user=postgres "
                          "password='%2' application_name=TavrikBench sslmode=disable "
                          "gssencmode=disable client_encoding=UTF8 options='-c TimeZone=UTC'")
        .arg(porta, AppSettings::current().quastelDbPassword);
}
} // namespace

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

// Does not return, so callers use their connection or result afterwards without another check.
void falhar(const QString &mensagem) {
    out() << QCoreApplication::applicationName() << ": " << mensagem << Qt::endl;
    std::exit(1);
}

PGconn *conectar(const QString &porta) {
    PGconn *conn = PQconnectdb(conninfo(porta).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        falhar(QString::fromUtf8(PQerrorMessage(conn)));
    return conn;
}

// Accepts rows as well as plain completion. Without a BEGIN, the statement has committed by the
// time this returns, and rodada starts its clock on that.
void executar(PGconn *conn, const QString &sql) {
    PGresult *res = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQresultErrorMessage(res)));
    PQclear(res);
}

qsizetype consultar(const QString &porta, const QString &sql, const QList<QByteArray> &valores) {
    PGconn *conn = conectar(porta);
    const qsizetype bytes = consultar(conn, sql, valores);
    PQfinish(conn);
    return bytes;
}

// Parameters travel as nul-terminated text and the server infers their types. An empty QByteArray
// arrives as an empty string, not as SQL NULL.
qsizetype consultar(PGconn *conn, const QString &sql, const QList<QByteArray> &valores) {
    std::vector<const char *> parametros;
    for (const QByteArray &v : valores)
        parametros.push_back(v.constData());
    PGresult *res = PQexecParams(conn, sql.toUtf8().constData(), int(parametros.size()), nullptr,
                                 parametros.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQresultErrorMessage(res)));
    qsizetype bytes = 0;
    // Copying each field makes reading it part of the measured cost. NULL has length 0, so a total
    // of 0 means no rows or only empty fields.
    for (int linha = 0; linha < PQntuples(res); ++linha)
        for (int coluna = 0; coluna < PQnfields(res); ++coluna)
            bytes +=
                QByteArray(PQgetvalue(res, linha, coluna), PQgetlength(res, linha, coluna)).size();
    PQclear(res);
    return bytes;
}

QString valor(const QString &porta, const QString &sql) {
    PGconn *conn = conectar(porta);
    PGresult *res = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQresultErrorMessage(res)));
    const QString texto = PQntuples(res) ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
    PQclear(res);
    PQfinish(conn);
    return texto;
}

Servidor::Servidor() : m_pasta(QStringLiteral("/tmp/tavrik-bench-XXXXXX")) {
    // Must precede the reload and the script: the child process inherits the variable, while
    // conninfo takes the password from the settings. Id128 gives 32 hex digits, which need no
    // quoting.
    if (qEnvironmentVariableIsEmpty("TAVRIK_QUASTEL_DB_PASSWORD"))
        qputenv("TAVRIK_QUASTEL_DB_PASSWORD",
                QUuid::createUuid().toString(QUuid::Id128).toLatin1());
    AppSettings::reload();
    QProcess iniciar;
    iniciar.start(QStringLiteral("bash"), {script, QStringLiteral("start"), m_pasta.path()});
    if (!iniciar.waitForFinished(120000) || iniciar.exitCode() != 0)
        falhar(QStringLiteral("o servidor de teste não iniciou: ") +
               QString::fromUtf8(iniciar.readAllStandardError()));
    m_porta = QString::fromUtf8(iniciar.readAllStandardOutput()).trimmed();
}

Servidor::~Servidor() {
    // Runs before m_pasta is destroyed, so the stop script has ended when the folder is removed.
    QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("stop"), m_pasta.path()});
}

// With primeiro 5000 and quantidade 2, adds services 5001 and 5002, numbered 1001 and 1002, and
// six items: products 1 to 3 for each. The deletes cover ids 5001 to 105000, so a larger earlier
// load is cleared too, provided quantidade stays within 100000.
void carregarPedidos(const QString &porta, int primeiro, int quantidade) {
    PGconn *conn = conectar(porta);
    executar(conn, QStringLiteral("UPDATE atendimento_item SET status_producao_kds = 2, "
                                  "data_hora_finalizado_preparo_kds = localtimestamp WHERE "
                                  "id_atendimento <= %1 AND status_producao_kds <> 2")
                       .arg(primeiro));
    executar(conn, QStringLiteral("DELETE FROM atendimento_item WHERE id_atendimento > %1 AND "
                                  "id_atendimento <= %1 + 100000")
                       .arg(primeiro));
    executar(conn, QStringLiteral("DELETE FROM atendimento WHERE id_atendimento > %1 AND "
                                  "id_atendimento <= %1 + 100000")
                       .arg(primeiro));
    executar(conn, QStringLiteral("INSERT INTO atendimento (id_atendimento, numero_atendimento, "
                                  "data_hora_abertura) SELECT %1 + g, 1000 + g, localtimestamp - "
                                  "interval '1 hour' FROM generate_series(1, %2) AS g")
                       .arg(primeiro)
                       .arg(quantidade));
    executar(conn, QStringLiteral("INSERT INTO atendimento_item (id_atendimento, id_produto, qtd, "
                                  "codigo_pedido, status_producao_kds, data_hora_inclusao, "
                                  "id_usuario_atendente) SELECT %1 + g, p, 1, '1', 0, "
                                  "localtimestamp - interval '1 hour' + g * interval '1 second', "
                                  "1 FROM generate_series(1, %2) AS g, generate_series(1, 3) AS p")
                       .arg(primeiro)
                       .arg(quantidade));
    // Refreshes the planner's statistics, so later queries are planned for the new row counts.
    executar(conn, QStringLiteral("ANALYZE"));
    PQfinish(conn);
}

// Turns 0 into 1 and 1 into 0. The item must not be finished: status 2 would become -1.
QString mudanca(int servico) {
    return QStringLiteral("UPDATE atendimento_item SET status_producao_kds = 1 - "
                          "status_producao_kds WHERE id_atendimento = %1 AND id_produto = 2")
        .arg(servico);
}

Estatistica resumir(std::vector<double> valores) {
    if (valores.empty())
        return {0, 0, 0, 0};
    std::sort(valores.begin(), valores.end());
    // The index is n * q rounded down: with ten samples p90 and p99 both take index 9, the
    // largest, and the median takes index 5, the upper of the middle two.
    const auto quantil = [&](double q) {
        return valores[std::min(valores.size() - 1, size_t(double(valores.size()) * q))];
    };
    return {valores[valores.size() / 2],
            std::accumulate(valores.begin(), valores.end(), 0.0) / double(valores.size()),
            quantil(0.9), quantil(0.99)};
}

ClienteMinimo::ClienteMinimo(QString porta)
    : m_porta(std::move(porta)), m_ouvinte(conectar(m_porta)), m_escritor(conectar(m_porta)),
      m_leitor(conectar(m_porta)) {
    // The quotes keep the channel name's case. Listening starts here, before a first round can
    // make its change.
    executar(m_ouvinte, QStringLiteral("LISTEN \"%1\"").arg(PedidoHubQuastel::canalPedidos));
}

ClienteMinimo::~ClienteMinimo() {
    PQfinish(m_leitor);
    PQfinish(m_escritor);
    PQfinish(m_ouvinte);
}

double ClienteMinimo::rodada(const QString &mudanca) {
    // Both statements are built on the first call only, before the clock starts, so no round's
    // time includes it.
    static const QuastelSql::Posicional estacao =
        QuastelSql::paraPosicional(QuastelSql::montarSelect(
            QStringLiteral("ponto_impressao"),
            QStringLiteral("tavrik_id_vinculacao = @tavrik_id_vinculacao"), {}, std::nullopt));
    static const QuastelSql::Posicional pedidos = QuastelSql::paraPosicional(
        PedidoHubQuastel::sqlPedidos(PedidoHubQuastel::Filtro::servicos));

    executar(m_escritor, mudanca);
    QElapsedTimer relogio;
    relogio.start();
    PGnotify *aviso = nullptr;
    // Looks for a notification before waiting: one that libpq has already buffered would not make
    // the socket readable, and select() would sit out its 10 s.
    while (!aviso) {
        PQconsumeInput(m_ouvinte);
        aviso = PQnotifies(m_ouvinte);
        if (aviso)
            break;
        const int socket = PQsocket(m_ouvinte);
        fd_set leitura;
        FD_ZERO(&leitura);
        FD_SET(socket, &leitura);
        timeval espera{10, 0};
        if (select(socket + 1, &leitura, nullptr, nullptr, &espera) <= 0)
            falhar(QStringLiteral("o cliente não recebeu a notificação em 10 s."));
    }
    // Parsed before PQfreemem, because extra points into the notification's own memory.
    const QJsonObject payload = QJsonDocument::fromJson(aviso->extra).object();
    PQfreemem(aviso);
    const QByteArray servico =
        QByteArray::number(payload.value(QStringLiteral("id_atendimento")).toInteger());

    consultar(m_leitor, estacao.sql, {QByteArrayLiteral("7")});
    QList<QByteArray> valores;
    // consultar binds by position, so the values follow the order of names. The ids go as a
    // PostgreSQL array literal: service 5001 becomes {5001}.
    for (const QString &nome : pedidos.names) {
        if (nome == QStringLiteral("ids"))
            valores << '{' + servico + '}';
        else if (nome == QStringLiteral("ponto_impressao"))
            valores << QByteArrayLiteral("1");
        else
            valores << QByteArrayLiteral("2"); // the finished status
    }
    // Only this statement must return data; the station check above is read for its cost and its
    // result ignored.
    if (consultar(m_leitor, pedidos.sql, valores) == 0)
        falhar(QStringLiteral("o cliente não leu o pedido."));
    return double(relogio.nsecsElapsed()) / 1e6;
}

} // namespace BenchQuastel
