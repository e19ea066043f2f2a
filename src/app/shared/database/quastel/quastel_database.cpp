#include "quastel_database.h"

#include "app/shared/database/local/async_mutex.h"
#include "app/shared/log_utils.h"
#include "quastel_sql.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <QDebug>

namespace {

// The channel as a quoted identifier: its name is sent exactly as given, and nothing in it can
// change the statement.
QString identificador(const QString &nome) {
    QString escapado = nome;
    escapado.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escapado + u'"';
}

// Runs one notification's callback; a failure goes to `falhou`.
QCoro::Task<> entregar(QuastelDatabase::OnNotificacao onNotificacao, QString payload,
                       std::function<void(QString, QString)> falhou) {
    QString erro;
    QString stack;
    try {
        co_await onNotificacao(std::move(payload));
    } catch (...) {
        erro = errorText(std::current_exception());
        stack = stackOf(std::current_exception());
    }
    if (!erro.isEmpty())
        falhou(erro, stack);
}

} // namespace

QuastelInscricao::QuastelInscricao(std::unique_ptr<PgConnection> conexao)
    : m_conexao(std::move(conexao)), m_vez(std::make_shared<AsyncMutex>()) {}

QuastelInscricao::~QuastelInscricao() {
    cancel();
}

void QuastelInscricao::cancel() {
    m_watchdog.reset();
    m_batimento.reset();
    if (!m_conexao)
        return;
    // May run while the connection delivers one of its signals: it goes once that is over.
    PgConnection *conexao = m_conexao.release();
    conexao->disconnect(this);
    conexao->close();
    conexao->deleteLater();
}

bool QuastelInscricao::ativa() const {
    return m_conexao && m_conexao->isOpen();
}

QCoro::Task<> QuastelInscricao::ouvirTambem(QString channel,
                                            std::function<QCoro::Task<>(QString)> onNotificacao) {
    const QPointer<QuastelInscricao> self(this);
    const std::shared_ptr<AsyncMutex> vez = m_vez;
    const AsyncSemaphore::Locker minhaVez = co_await vez->lock();
    if (!self || !ativa())
        throw AppException(QStringLiteral("A escuta do banco de dados foi encerrada."));
    const auto encerrada = [] {
        return AppException(QStringLiteral("A escuta do banco de dados foi encerrada."));
    };
    try {
        co_await m_conexao->executar(QStringLiteral("LISTEN ") + identificador(channel), {},
                                     QuastelDatabase::connectTimeout);
    } catch (...) {
        if (!self || !m_conexao)
            throw encerrada();
        if (m_falhou)
            m_falhou(errorText(std::current_exception()), stackOf(std::current_exception()));
        throw;
    }
    if (!self || !m_conexao)
        throw encerrada();
    connect(
        m_conexao.get(), &PgConnection::notificacao, this,
        [channel, onNotificacao, falhou = m_falhou](const QString &canal, const QString &payload) {
            if (canal == channel)
                fireAndForget(entregar(onNotificacao, payload, falhou));
        });
}

QuastelDatabase::QuastelDatabase(LerEndereco lerEndereco, QObject *parent)
    : QObject(parent), m_lerEndereco(std::move(lerEndereco)),
      m_vezDeLer(std::make_shared<AsyncMutex>()) {}

QuastelDatabase::~QuastelDatabase() = default;

bool QuastelDatabase::leituraAberta() const {
    return m_leitura && m_leitura->isOpen();
}

QCoro::Task<std::unique_ptr<PgConnection>> QuastelDatabase::conectar(Endereco endereco) {
    if (endereco.host.trimmed().isEmpty())
        throw AppException(QStringLiteral("Servidor do banco de dados não informado."));
    int porta = 5432;
    if (endereco.porta) {
        bool ok = false;
        porta = endereco.porta->trimmed().toInt(&ok, 10);
        if (!ok)
            throw AppException(
                QStringLiteral("Porta do banco de dados inválida: %1").arg(*endereco.porta));
    }
    PgConnection::Parametros parametros;
    parametros.host = endereco.host.trimmed();
    parametros.port = porta;
    parametros.database = QStringLiteral("Velkor");
    parametros.user = QStringLiteral("postgres");
    parametros.password = AppSettings::current().quastelDbPassword;
    parametros.applicationName = QStringLiteral("Tavrik");
    co_return co_await PgConnection::conectar(std::move(parametros), connectTimeout);
}

QCoro::Task<std::unique_ptr<PgConnection>> QuastelDatabase::_getConnection() {
    const LerEndereco lerEndereco = m_lerEndereco;
    const Endereco endereco = co_await lerEndereco();
    co_return co_await conectar(endereco);
}

QCoro::Task<QList<QVariantMap>> QuastelDatabase::_executeQuery(PgConnection *conexao, QString sql,
                                                               QVariantMap parameters) {
    const QuastelSql::Posicional posicional = QuastelSql::paraPosicional(sql);
    QList<std::optional<QByteArray>> valores;
    for (const QString &nome : posicional.names) {
        const auto valor = parameters.constFind(nome);
        if (valor == parameters.constEnd())
            throw AppException(QStringLiteral("Parâmetro sem valor: @%1").arg(nome));
        valores.append(QuastelSql::paraTexto(*valor));
    }
    co_return co_await conexao->executar(posicional.sql, std::move(valores), statementTimeout);
}

QCoro::Task<QList<QVariantMap>> QuastelDatabase::select(QString table, SelectOptions options) {
    const QString sql =
        QuastelSql::montarSelect(table, options.where, options.orderBy, options.limit);
    co_return co_await rawQuery(sql, options.parameters);
}

QCoro::Task<QList<QVariantMap>> QuastelDatabase::rawQuery(QString sql, QVariantMap parameters,
                                                          QuastelTransacao *txn) {
    if (txn)
        co_return co_await _executeQuery(txn->conexao(), std::move(sql), std::move(parameters));
    co_return co_await lerNaConexaoDeLeitura(std::move(sql), std::move(parameters));
}

// One connection for every read: a rush of reads costs the server one client per screen, not one
// per read, and no password check per read.
QCoro::Task<QList<QVariantMap>> QuastelDatabase::lerNaConexaoDeLeitura(QString sql,
                                                                       QVariantMap parameters) {
    const LifeGuard alive(this);
    const std::shared_ptr<AsyncMutex> vez = m_vezDeLer;
    const AsyncSemaphore::Locker minhaVez = co_await vez->lock();
    if (!alive)
        throw AppException(QStringLiteral("A fonte de pedidos foi encerrada."));
    m_leituraOciosa.reset();
    if (!leituraAberta()) {
        m_leitura.reset();
        std::unique_ptr<PgConnection> nova = co_await _getConnection();
        if (!alive)
            throw AppException(QStringLiteral("A fonte de pedidos foi encerrada."));
        m_leitura = std::move(nova);
    }
    QList<QVariantMap> rows;
    try {
        rows = co_await _executeQuery(m_leitura.get(), std::move(sql), std::move(parameters));
    } catch (...) {
        if (!alive)
            throw AppException(QStringLiteral("A fonte de pedidos foi encerrada."));
        // The connection may still be busy with the statement (a time-out): the next read starts
        // on a new one.
        m_leitura.reset();
        throw;
    }
    if (!alive)
        throw AppException(QStringLiteral("A fonte de pedidos foi encerrada."));
    if (m_disposed)
        m_leitura.reset();
    if (m_leitura) {
        m_leituraOciosa = Clock::instance()->after(leituraOciosa);
        connect(m_leituraOciosa.get(), &ClockTicker::tick, this, [this] {
            m_leitura.reset();
            m_leituraOciosa.release()->deleteLater();
        });
    }
    co_return rows;
}

QCoro::Task<> QuastelDatabase::begin(PgConnection *conexao) {
    co_await conexao->executar(QStringLiteral("BEGIN"), {}, statementTimeout);
    co_await conexao->executar(
        QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(lockTimeout.count()), {},
        statementTimeout);
}

QCoro::Task<> QuastelDatabase::commit(PgConnection *conexao) {
    co_await conexao->executar(QStringLiteral("COMMIT"), {}, statementTimeout);
}

QCoro::Task<> QuastelDatabase::rollback(PgConnection *conexao) {
    // A connection that is gone has rolled back by itself; the first failure is what counts.
    if (!conexao->isOpen())
        co_return;
    try {
        co_await conexao->executar(QStringLiteral("ROLLBACK"), {}, statementTimeout);
    } catch (...) {
        qDebug().noquote() << "ROLLBACK falhou:" << errorText(std::current_exception());
    }
}

QCoro::Task<std::shared_ptr<QuastelInscricao>>
QuastelDatabase::listenImpl(QString channel, OnNotificacao onNotificacao,
                            OnDesconexao onDesconexao) {
    const LifeGuard alive(this);
    std::unique_ptr<PgConnection> conexao;
    try {
        conexao = co_await _getConnection();
        co_await conexao->executar(QStringLiteral("LISTEN ") + identificador(channel), {},
                                   statementTimeout);
    } catch (...) {
        if (onDesconexao)
            onDesconexao();
        saveLog(errorText(std::current_exception()), stackOf(std::current_exception()),
                conexao && conexao->isOpen());
        throw;
    }

    auto inscricao = std::make_shared<QuastelInscricao>(std::move(conexao));
    if (!alive || m_disposed) {
        // Nobody is left to stop it.
        inscricao->cancel();
        co_return inscricao;
    }
    const QPointer<QuastelInscricao> alvo = inscricao.get();
    // Ends this listen once: the callback is told, the failure logged, the connection closed.
    const auto falhou = [alvo, onDesconexao](QString erro, QString stack) {
        if (!alvo || !alvo->m_conexao)
            return;
        const bool aberta = alvo->m_conexao->isOpen();
        alvo->cancel();
        if (onDesconexao)
            onDesconexao();
        saveLog(erro, stack, aberta);
    };
    PgConnection *pg = inscricao->m_conexao.get();
    connect(pg, &PgConnection::perdida, inscricao.get(),
            [falhou](const QString &erro) { falhou(erro, captureStackTrace()); });
    inscricao->m_falhou = falhou;
    connect(pg, &PgConnection::notificacao, inscricao.get(),
            [channel, onNotificacao, falhou](const QString &canal, const QString &payload) {
                if (canal == channel)
                    fireAndForget(entregar(onNotificacao, payload, falhou));
            });

    inscricao->m_watchdog = Clock::instance()->every(std::chrono::seconds(1));
    connect(inscricao->m_watchdog.get(), &ClockTicker::tick, inscricao.get(), [alvo, onDesconexao] {
        if (!alvo || !alvo->m_conexao || alvo->m_conexao->isOpen())
            return;
        alvo->cancel();
        if (onDesconexao)
            onDesconexao();
    });
    baterCoracao(inscricao, falhou);
    co_return inscricao;
}

void QuastelDatabase::baterCoracao(const std::shared_ptr<QuastelInscricao> &inscricao,
                                   std::function<void(QString, QString)> falhou) {
    inscricao->m_batimento = Clock::instance()->every(m_batimentoConfig.intervalo);
    const QPointer<QuastelInscricao> alvo = inscricao.get();
    const std::chrono::milliseconds prazo = m_batimentoConfig.prazo;
    connect(inscricao->m_batimento.get(), &ClockTicker::tick, inscricao.get(),
            [alvo, prazo, falhou] {
                // A statement under way (a LISTEN) waits for no beat.
                if (!alvo || !alvo->m_conexao || alvo->m_vez->isLocked())
                    return;
                fireAndForget([](QPointer<QuastelInscricao> alvo, std::shared_ptr<AsyncMutex> vez,
                                 std::chrono::milliseconds prazo,
                                 std::function<void(QString, QString)> falhou) -> QCoro::Task<> {
                    const AsyncSemaphore::Locker minhaVez = co_await vez->lock();
                    if (!alvo || !alvo->m_conexao)
                        co_return;
                    QString erro;
                    try {
                        co_await alvo->m_conexao->executar(QStringLiteral("SELECT 1"), {}, prazo);
                    } catch (...) {
                        erro = errorText(std::current_exception());
                    }
                    if (alvo && !erro.isEmpty())
                        falhou(QStringLiteral("O banco de dados não respondeu: %1").arg(erro),
                               captureStackTrace());
                }(alvo, alvo->m_vez, prazo, falhou));
            });
}

void QuastelDatabase::dispose() {
    m_disposed = true;
    m_leituraOciosa.reset();
    // A read in flight drops the connection when it ends.
    if (!m_vezDeLer->isLocked())
        m_leitura.reset();
}

void QuastelDatabase::saveLog(const QString &error, const QString &stack, bool connectionOpen) {
    LogUtils::saveLogOrPrint(error, stack, connectionOpen);
}
