#pragma once

#include "pg_connection.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AsyncMutex;
class ClockTicker;

// The statements of one transaction run on this handle (see QuastelDatabase::runTx).
class QuastelTransacao {
public:
    explicit QuastelTransacao(PgConnection *conexao) : m_conexao(conexao) {}
    PgConnection *conexao() const { return m_conexao; }

private:
    PgConnection *m_conexao;
};

// A listen in progress: notifications reach its callback until it is cancelled or its connection
// ends. Each listen has its own watchdog and heartbeat; cancelling closes the connection and
// stops both.
class QuastelInscricao : public QObject {
    Q_OBJECT
public:
    // Listens on one more channel on this listen's connection: that channel's notifications go to
    // `onNotificacao`; the failures, the heartbeat and the end are the listen's. A failure to
    // listen ends the whole listen, as a lost connection does, and is passed on.
    QCoro::Task<> ouvirTambem(QString channel, std::function<QCoro::Task<>(QString)> onNotificacao);

    explicit QuastelInscricao(std::unique_ptr<PgConnection> conexao);
    ~QuastelInscricao() override;

    void cancel();
    // Whether this listen still has its connection and the connection is open.
    bool ativa() const;

private:
    friend class QuastelDatabase;
    std::unique_ptr<PgConnection> m_conexao;
    std::unique_ptr<ClockTicker> m_watchdog;
    std::unique_ptr<ClockTicker> m_batimento;
    // Ends the listen once: told, logged, closed.
    std::function<void(QString erro, QString stack)> m_falhou;
    // One statement at a time on the connection (a heartbeat, a LISTEN). Shared with statements
    // in flight.
    std::shared_ptr<AsyncMutex> m_vez;
};

// The point-of-sale PostgreSQL database, reached at the address of the stored pairing. Statements
// outside a transaction run one at a time on one read connection, kept while reads keep coming and
// closed after `leituraOciosa` without use; each transaction opens a connection of its own and
// closes it when done; each listen keeps its own. Nothing here retries: reconnecting is the
// caller's decision.
class QuastelDatabase : public QObject {
    Q_OBJECT
public:
    // Where the server is: the pairing's host and port text (absent: 5432).
    struct Endereco {
        QString host;
        std::optional<QString> porta;
    };
    // Reads the address on every connection; fails when there is no pairing.
    using LerEndereco = std::function<QCoro::Task<Endereco>()>;
    using OnNotificacao = std::function<QCoro::Task<>(QString payload)>;
    using OnDesconexao = std::function<void()>;

    struct SelectOptions {
        QString where;
        QString orderBy;
        std::optional<int> limit;
        QVariantMap parameters;
    };

    static constexpr std::chrono::seconds connectTimeout{15};
    static constexpr std::chrono::seconds statementTimeout{300};
    // How long a write waits for rows that a terminal of the point of sale holds.
    static constexpr std::chrono::seconds lockTimeout{5};
    static constexpr std::chrono::seconds leituraOciosa{30};
    // A listening connection answers a trivial statement every `intervalo` within `prazo`, or it
    // counts as lost: a server that stops answering without closing its sockets is noticed.
    struct Batimento {
        std::chrono::milliseconds intervalo{std::chrono::seconds(10)};
        std::chrono::milliseconds prazo{std::chrono::seconds(10)};
    };

    explicit QuastelDatabase(LerEndereco lerEndereco, QObject *parent = nullptr);
    ~QuastelDatabase() override;

    // A connection with the fixed settings ("Velkor", "postgres", the password setting, "Tavrik")
    // to `endereco`. Fails before any network activity when the host is blank or the port is not a
    // decimal integer.
    static QCoro::Task<std::unique_ptr<PgConnection>> conectar(Endereco endereco);

    // SELECT * on one table; `where` and `orderBy` lose every "WHERE"/"where" and
    // "ORDER BY"/"order by" they contain, since the statement adds its own.
    QCoro::Task<QList<QVariantMap>> select(QString table, SelectOptions options = {});
    // One statement with "@name" parameters. With `txn` it runs inside that transaction;
    // otherwise on the read connection, after the reads before it; a read that fails for any
    // reason closes that connection, and the next read opens another.
    QCoro::Task<QList<QVariantMap>> rawQuery(QString sql, QVariantMap parameters = {},
                                             QuastelTransacao *txn = nullptr);

    // Runs `action` inside one transaction on a connection of its own: committed when it
    // completes, rolled back when it fails (the failure is passed on); the connection is closed
    // either way. Its statements wait at most `lockTimeout` for a row that another session holds.
    // (Plain functions in front of coroutines: g++ 12 destroys twice a coroutine's argument that
    // was converted from a temporary, such as a lambda handed over as a std::function.)
    template <typename T>
    QCoro::Task<T> runTx(std::function<QCoro::Task<T>(QuastelTransacao *)> action) {
        return runTxImpl<T>(std::move(action));
    }

    // Listens on `channel`. Every notification's payload goes to `onNotificacao`; a failure of
    // the connection (or thrown by the callback), or a heartbeat not answered in time, calls
    // `onDesconexao`, is logged and closes the connection; a connection closed without a failure
    // is noticed by a one-second watchdog. Fails when the listen cannot be set up; a listen set
    // up after dispose() is closed at once.
    QCoro::Task<std::shared_ptr<QuastelInscricao>>
    listen(QString channel, OnNotificacao onNotificacao, OnDesconexao onDesconexao = {}) {
        return listenImpl(std::move(channel), std::move(onNotificacao), std::move(onDesconexao));
    }

    // Closes the read connection; listens set up from now on close at once.
    void dispose();

    // Writes an error to the log; a log that cannot be written is printed instead.
    static void saveLog(const QString &error, const QString &stack, bool connectionOpen);

    void setBatimento(Batimento batimento) { m_batimentoConfig = batimento; }
    // Whether the read connection is open now.
    bool leituraAberta() const;

private:
    template <typename T>
    QCoro::Task<T> runTxImpl(std::function<QCoro::Task<T>(QuastelTransacao *)> action);
    QCoro::Task<std::shared_ptr<QuastelInscricao>>
    listenImpl(QString channel, OnNotificacao onNotificacao, OnDesconexao onDesconexao);
    QCoro::Task<std::unique_ptr<PgConnection>> _getConnection();
    static QCoro::Task<QList<QVariantMap>> _executeQuery(PgConnection *conexao, QString sql,
                                                         QVariantMap parameters);
    QCoro::Task<QList<QVariantMap>> lerNaConexaoDeLeitura(QString sql, QVariantMap parameters);
    void baterCoracao(const std::shared_ptr<QuastelInscricao> &inscricao,
                      std::function<void(QString, QString)> falhou);
    QCoro::Task<> begin(PgConnection *conexao);
    QCoro::Task<> commit(PgConnection *conexao);
    QCoro::Task<> rollback(PgConnection *conexao);

    LerEndereco m_lerEndereco;
    Batimento m_batimentoConfig;
    bool m_disposed = false;
    std::unique_ptr<PgConnection> m_leitura;
    std::unique_ptr<ClockTicker> m_leituraOciosa;
    // Shared with reads in flight, which may end after the database is gone.
    std::shared_ptr<AsyncMutex> m_vezDeLer;
};

template <typename T>
QCoro::Task<T>
QuastelDatabase::runTxImpl(std::function<QCoro::Task<T>(QuastelTransacao *)> action) {
    std::unique_ptr<PgConnection> conexao = co_await _getConnection();
    co_await begin(conexao.get());
    QuastelTransacao txn(conexao.get());
    std::exception_ptr falha;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await action(&txn);
            co_await commit(conexao.get());
        } catch (...) {
            falha = std::current_exception();
        }
        if (falha) {
            co_await rollback(conexao.get());
            std::rethrow_exception(falha);
        }
    } else {
        std::optional<T> resultado;
        try {
            resultado = co_await action(&txn);
            co_await commit(conexao.get());
        } catch (...) {
            falha = std::current_exception();
        }
        if (falha) {
            co_await rollback(conexao.get());
            std::rethrow_exception(falha);
        }
        co_return std::move(*resultado);
    }
}
