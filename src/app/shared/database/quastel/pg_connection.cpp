/*
 * Runs libpq's asynchronous interface on the Qt event loop, so that connecting and querying
 * suspend a coroutine instead of blocking the thread. While connecting, each wait uses a
 * short-lived socket notifier; afterwards one lasting read notifier calls lerEntrada, which takes
 * in the data, emits the server's notifications and wakes executar through alterada. A lost
 * connection goes through falhar, which records the error before it wakes anyone. Statements must
 * run one after another, since libpq refuses a new one until the results of the previous one have
 * been read to the end.
 */
#include "pg_connection.h"

#include "quastel_sql.h"
#include "utils/core/app_exception.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <libpq-fe.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

// The notifier's signal carries a private tag, which a queued delivery cannot copy: waits go
// through this relay instead.
class Sinal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void disparado();
};

// What is left for the next wait, so that several waits share one limit: with 10 s in total and 4
// s already spent, the next gets 6 s. Never negative.
milliseconds restante(const QDeadlineTimer &prazo) {
    return milliseconds(std::max<qint64>(prazo.remainingTime(), 0));
}

// Whether the socket became ready for `tipo` before `timeout`.
QCoro::Task<bool> aguardarSocket(int socket, QSocketNotifier::Type tipo, milliseconds timeout) {
    // Lives only for this wait, so a socket that libpq replaces between polls is not watched any
    // longer.
    QSocketNotifier notifier(socket, tipo);
    Sinal pronto;
    QObject::connect(&notifier, &QSocketNotifier::activated, &pronto, &Sinal::disparado);
    co_return (co_await qCoro(&pronto, &Sinal::disparado, timeout)).has_value();
}

// The first address of `host`, IPv4 preferred; a literal address is its own.
QCoro::Task<QString> resolver(QString host, milliseconds timeout) {
    // Only a literal address parses here; a name falls through to the lookup.
    if (QHostAddress literal; literal.setAddress(host))
        co_return literal.toString();
    // Also the context object of the lookup: when a timeout ends this coroutine, its destruction
    // cancels the callback, which would otherwise write through dangling references.
    struct Resposta : QObject {
        QHostInfo info;
    } resposta;
    Sinal pronto;
    QHostInfo::lookupHost(host, &resposta, [&resposta, &pronto](const QHostInfo &info) {
        // Stored before the signal, because the resumed coroutine reads it.
        resposta.info = info;
        emit pronto.disparado();
    });
    if (!co_await qCoro(&pronto, &Sinal::disparado, timeout))
        throw AppException(QStringLiteral("Tempo esgotado ao procurar o servidor %1.").arg(host));
    if (resposta.info.error() != QHostInfo::NoError || resposta.info.addresses().isEmpty())
        throw AppException(QStringLiteral("Servidor %1 não encontrado.").arg(host));
    const QList<QHostAddress> enderecos = resposta.info.addresses();
    for (const QHostAddress &endereco : enderecos) {
        if (endereco.protocol() == QAbstractSocket::IPv4Protocol)
            co_return endereco.toString();
    }
    co_return enderecos.first().toString();
}

// The server's words, except where the cook needs ours.
QString mensagemDoServidor(const PGresult *resultado) {
    // Null when the result carries no code, hence the check before comparing.
    const char *estado = PQresultErrorField(resultado, PG_DIAG_SQLSTATE);
    // lock_not_available: a terminal of the point of sale holds the rows.
    if (estado && qstrcmp(estado, "55P03") == 0)
        return QStringLiteral("O pedido está sendo alterado em outro terminal do ponto de venda. "
                              "Tente novamente em instantes.");
    return QString::fromUtf8(PQresultErrorMessage(resultado)).trimmed();
}

// Server notices (warnings, "already listening"...) are not the user's business.
void ignorarAviso(void *, const PGresult *) {}

// Rows are keyed by column name, so when two columns share a name the later one wins; such queries
// need aliases.
QList<QVariantMap> linhas(const PGresult *resultado) {
    QList<QVariantMap> rows;
    const int colunas = PQnfields(resultado);
    QStringList nomes;
    for (int c = 0; c < colunas; ++c)
        nomes << QString::fromUtf8(PQfname(resultado, c));
    const int total = PQntuples(resultado);
    rows.reserve(total);
    for (int r = 0; r < total; ++r) {
        QVariantMap row;
        for (int c = 0; c < colunas; ++c) {
            if (PQgetisnull(resultado, r, c)) {
                // A NULL column keeps its key with an invalid value, which tells it apart from a
                // column that was not selected.
                row.insert(nomes[c], QVariant());
                continue;
            }
            // Copied with its length, since libpq's buffer goes away when the result is cleared.
            const QByteArray texto(PQgetvalue(resultado, r, c), PQgetlength(resultado, r, c));
            row.insert(nomes[c], QuastelSql::decodificar(texto, PQftype(resultado, c)));
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace

PgConnection::PgConnection(pg_conn *conn) : m_conn(conn) {}

PgConnection::~PgConnection() {
    close();
}

QCoro::Task<std::unique_ptr<PgConnection>> PgConnection::conectar(Parametros parametros,
                                                                  milliseconds timeout) {
    // Started before the name lookup, so the time spent there counts: with a limit of 10 s, a
    // lookup of 3 s leaves 7 s for the polling below.
    const QDeadlineTimer prazo(timeout);
    const QString hostaddr = co_await resolver(parametros.host, timeout);

    // Owns the bytes that the pointer arrays below refer to, so it must stay alive and unchanged
    // until PQconnectStartParams returns. With hostaddr given, libpq skips its own name lookup,
    // which would block the event loop.
    const std::vector<std::pair<const char *, QByteArray>> opcoes{
        {"host", parametros.host.toUtf8()},
        {"hostaddr", hostaddr.toUtf8()},
        {"port", QByteArray::number(parametros.port)},
        {"dbname", parametros.database.toUtf8()},
        {"user", parametros.user.toUtf8()},
        {"password", parametros.password.toUtf8()},
        {"application_name", parametros.applicationName.toUtf8()},
        {"sslmode", "disable"},
        {"gssencmode", "disable"},
        {"client_encoding", "UTF8"},
        // What the decoders read, whatever the point of sale's database sets by default.
        {"options", "-c TimeZone=UTC -c DateStyle=ISO -c IntervalStyle=postgres"
                    " -c bytea_output=hex -c extra_float_digits=3"},
        // A server or network that goes silent without closing the socket is found by the
        // kernel within about 25 s.
        {"keepalives", "1"},
        {"keepalives_idle", "10"},
        {"keepalives_interval", "5"},
        {"keepalives_count", "3"},
    };
    std::vector<const char *> chaves;
    std::vector<const char *> valores;
    for (const auto &[chave, valor] : opcoes) {
        chaves.push_back(chave);
        valores.push_back(valor.constData());
    }
    // libpq finds the end of both arrays by the null key.
    chaves.push_back(nullptr);
    valores.push_back(nullptr);

    // The final 0 makes libpq take dbname as a plain name instead of expanding it as a connection
    // string.
    pg_conn *conn = PQconnectStartParams(chaves.data(), valores.data(), 0);
    if (!conn)
        throw AppException(QStringLiteral("Sem memória para abrir a conexão."));
    // Takes ownership at once, so any exception below also closes the libpq connection.
    std::unique_ptr<PgConnection> conexao(new PgConnection(conn));
    // libpq speaks English, over indented lines; the cook sees first what failed, then libpq's
    // words on one line.
    const auto falhaAoConectar = [&parametros, &conexao] {
        return AppException(
            QStringLiteral("Não foi possível conectar ao banco de dados em %1:%2. %3")
                .arg(parametros.host)
                .arg(parametros.port)
                .arg(conexao->mensagemErro().simplified()));
    };
    if (PQstatus(conn) == CONNECTION_BAD)
        throw falhaAoConectar();

    // As if the last poll asked to write; the socket may change from one poll to the next.
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    while (estado != PGRES_POLLING_OK) {
        if (estado == PGRES_POLLING_FAILED)
            throw falhaAoConectar();
        if (estado == PGRES_POLLING_ACTIVE) {
            estado = PQconnectPoll(conn);
            continue;
        }
        const auto tipo =
            estado == PGRES_POLLING_READING ? QSocketNotifier::Read : QSocketNotifier::Write;
        if (!co_await aguardarSocket(PQsocket(conn), tipo, restante(prazo)))
            throw AppException(
                QStringLiteral("Tempo esgotado ao conectar ao banco de dados em %1:%2.")
                    .arg(parametros.host)
                    .arg(parametros.port));
        estado = PQconnectPoll(conn);
    }
    // From here on sending returns with data still queued instead of blocking; executar's flush
    // loop depends on this.
    PQsetnonblocking(conn, 1);
    PQsetNoticeReceiver(conn, ignorarAviso, nullptr);
    // Created only now, because the socket is settled once polling has finished.
    conexao->m_leitura = new QSocketNotifier(PQsocket(conn), QSocketNotifier::Read, conexao.get());
    connect(conexao->m_leitura, &QSocketNotifier::activated, conexao.get(),
            &PgConnection::lerEntrada);
    co_return conexao;
}

QCoro::Task<QList<QVariantMap>> PgConnection::executar(QString sql,
                                                       QList<std::optional<QByteArray>> valores,
                                                       milliseconds timeout) {
    const QDeadlineTimer prazo(timeout);
    if (!isOpen())
        throw AppException(m_erro.isEmpty() ? QStringLiteral("Conexão fechada.") : m_erro);
    // These pointers refer to the coroutine's own copy of the values. An absent value becomes a
    // null pointer, which libpq sends as NULL; an empty one stays an empty string.
    std::vector<const char *> parametros;
    parametros.reserve(valores.size());
    for (const std::optional<QByteArray> &valor : std::as_const(valores))
        parametros.push_back(valor ? valor->constData() : nullptr);
    const QByteArray texto = sql.toUtf8();
    // No types are given, so the server infers them from the statement. The last 0 asks for
    // results as text, the form linhas passes to the decoder.
    if (!PQsendQueryParams(m_conn, texto.constData(), int(parametros.size()), nullptr,
                           parametros.data(), nullptr, nullptr, 0))
        throw AppException(mensagemErro());

    const QString esgotado =
        QStringLiteral("Tempo esgotado aguardando a resposta do banco de dados.");
    for (;;) {
        // Returns 0 when all is sent, 1 when data remains and -1 on failure. During the wait below
        // lerEntrada keeps reading, so a server that is itself blocked on sending cannot stall
        // both sides.
        const int enviado = PQflush(m_conn);
        if (enviado == 0)
            break;
        if (enviado < 0)
            throw AppException(mensagemErro());
        if (!co_await aguardarSocket(PQsocket(m_conn), QSocketNotifier::Write, restante(prazo)))
            throw AppException(esgotado);
    }

    QList<QVariantMap> rows;
    std::optional<QString> erro;
    std::exception_ptr naoDecodificado;
    // Every result is read and cleared, also after a failure, so the connection is ready for the
    // next statement (a ROLLBACK) and nothing leaks.
    for (;;) {
        // PQgetResult would block while this is true. It is tested again after each wake-up, since
        // alterada also fires for part of a result or for a notification alone.
        while (PQisBusy(m_conn)) {
            // Checked before waiting: after a loss no further alterada would come, and the wait
            // would only end by timeout.
            if (m_perdida)
                throw AppException(m_erro);
            if (!co_await qCoro(this, &PgConnection::alterada, restante(prazo)))
                throw AppException(esgotado);
        }
        const std::unique_ptr<PGresult, decltype(&PQclear)> resultado(PQgetResult(m_conn),
                                                                      &PQclear);
        // A null result marks the end of the statement; only then does libpq accept another.
        if (!resultado)
            break;
        switch (PQresultStatus(resultado.get())) {
        case PGRES_TUPLES_OK:
            // Leaves only the switch: the loop goes on reading, but rows after a failure are not
            // decoded.
            if (naoDecodificado || erro)
                break;
            try {
                rows += linhas(resultado.get());
            } catch (...) {
                // Kept for later, because throwing here would leave results unread.
                naoDecodificado = std::current_exception();
            }
            break;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            break;
        default:
            if (!erro)
                erro = mensagemDoServidor(resultado.get());
            break;
        }
    }
    // The server's error takes precedence over a failure to decode rows.
    if (erro)
        throw AppException(*erro);
    if (naoDecodificado)
        std::rethrow_exception(naoDecodificado);
    co_return rows;
}

bool PgConnection::isOpen() const {
    return m_conn && !m_perdida && PQstatus(m_conn) == CONNECTION_OK;
}

// Can be called again, as the destructor does after an explicit close: both pointers are null by
// then.
void PgConnection::close() {
    // May run inside the notifier's own signal.
    if (m_leitura) {
        // Disabled before PQfinish closes the socket, so the notifier never watches a closed
        // descriptor.
        m_leitura->setEnabled(false);
        m_leitura->deleteLater();
    }
    m_leitura = nullptr;
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

void PgConnection::lerEntrada() {
    if (!m_conn || m_perdida)
        return;
    // Takes the data off the socket; left there, it would make the notifier fire again without
    // end.
    if (!PQconsumeInput(m_conn)) {
        falhar(mensagemErro());
        return;
    }
    const QPointer<PgConnection> vivo = this;
    while (PGnotify *aviso = PQnotifies(m_conn)) {
        // Both texts are copied and the notification freed before the signal, so nothing leaks if
        // a receiver destroys this object.
        const QString canal = QString::fromUtf8(aviso->relname);
        const QString payload = QString::fromUtf8(aviso->extra);
        PQfreemem(aviso);
        emit notificacao(canal, payload);
        // A receiver may have deleted or closed this connection, and then no member or libpq call
        // may be touched.
        if (!vivo || !m_conn)
            return;
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        falhar(mensagemErro());
        return;
    }
    emit alterada();
}

// State is set before either signal, so that a receiver, or executar when it resumes, already sees
// the loss and its reason.
void PgConnection::falhar(const QString &erro) {
    m_perdida = true;
    m_erro = erro.isEmpty() ? QStringLiteral("A conexão com o banco de dados foi perdida.") : erro;
    // A socket closed by the other side stays readable, so the notifier would keep firing.
    if (m_leitura)
        m_leitura->setEnabled(false);
    const QPointer<PgConnection> vivo = this;
    emit perdida(m_erro);
    // Wakes a waiting executar, which then throws m_erro; skipped if a receiver of perdida deleted
    // this object.
    if (vivo)
        emit alterada();
}

QString PgConnection::mensagemErro() const {
    return m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QString();
}

#include "pg_connection.moc"
