#include "quastel_database.h"

#include "app/shared/utils/log/log_utils.h"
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
    // Doubling the inner quotes keeps them part of the name: a"b is sent as "a""b".
    escapado.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escapado + u'"';
}

// Runs one notification's callback; a failure goes to `falhou`.
QCoro::Task<> entregar(QuastelDatabase::OnNotificacao onNotificacao, QString payload,
                       std::function<void(QString, QString)> falhou) {
    // The text also serves as the flag: the failure is reported after the handler has ended, and
    // only when the text is not empty.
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
    : m_conexao(std::move(conexao)) {}

QuastelInscricao::~QuastelInscricao() {
    cancel();
}

void QuastelInscricao::cancel() {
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

QuastelDatabase::QuastelDatabase(LerEndereco lerEndereco, QObject *parent)
    : QObject(parent), m_lerEndereco(std::move(lerEndereco)) {}

QuastelDatabase::~QuastelDatabase() = default;

QCoro::Task<std::unique_ptr<PgConnection>> QuastelDatabase::conectar(Endereco endereco) {
    if (endereco.host.trimmed().isEmpty())
        throw AppException(QStringLiteral("Servidor do banco de dados não informado."));
    int porta = 5432;
    if (endereco.porta) {
        bool ok = false;
        // Surrounding blanks are accepted: " 5433 " gives 5433. A port that is present but empty
        // is an error, while an absent one leaves 5432.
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
    // The reader is copied into the coroutine and conectar is static, so nothing here touches this
    // object after the first suspension.
    const LerEndereco lerEndereco = m_lerEndereco;
    const Endereco endereco = co_await lerEndereco();
    co_return co_await conectar(endereco);
}

QCoro::Task<QList<QVariantMap>> QuastelDatabase::_executeQuery(PgConnection *conexao, QString sql,
                                                               QVariantMap parameters) {
    // Values follow the order of the names' first appearance: "a = @x OR b = @y OR c = @x" takes
    // two values, x then y. A missing name fails before anything is sent; surplus parameters are
    // ignored.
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
    // The connection closes when it goes out of scope, whatever the outcome.
    const std::unique_ptr<PgConnection> conexao = co_await _getConnection();
    co_return co_await _executeQuery(conexao.get(), std::move(sql), std::move(parameters));
}

QCoro::Task<> QuastelDatabase::begin(PgConnection *conexao) {
    co_await conexao->executar(QStringLiteral("BEGIN"), {}, statementTimeout);
}

QCoro::Task<> QuastelDatabase::commit(PgConnection *conexao) {
    co_await conexao->executar(QStringLiteral("COMMIT"), {}, statementTimeout);
}

QCoro::Task<> QuastelDatabase::rollback(PgConnection *conexao) {
    // A connection that is gone has rolled back by itself; the first failure is what counts.
    if (!conexao->isOpen())
        co_return;
    // A failed ROLLBACK is only printed, because runTxImpl is about to rethrow the failure that
    // led here. It then closes the connection, which also ends the transaction on the server.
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
    std::exception_ptr falha;
    try {
        conexao = co_await _getConnection();
        co_await conexao->executar(QStringLiteral("LISTEN ") + identificador(channel), {},
                                   statementTimeout);
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha) {
        if (onDesconexao)
            onDesconexao();
        saveLog(errorText(falha), stackOf(falha), conexao && conexao->isOpen());
        std::rethrow_exception(falha);
    }

    auto inscricao = std::make_shared<QuastelInscricao>(std::move(conexao));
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
    connect(pg, &PgConnection::notificacao, inscricao.get(),
            [onNotificacao, falhou](const QString &, const QString &payload) {
                fireAndForget(entregar(onNotificacao, payload, falhou));
            });

    if (!alive) {
        // Nobody will stop a watchdog of a database that is gone.
        co_return inscricao;
    }
    m_watchdog = Clock::instance()->every(std::chrono::seconds(1));
    ClockTicker *ticker = m_watchdog.get();
    connect(ticker, &ClockTicker::tick, ticker, [ticker, alvo, onDesconexao] {
        if (!alvo || !alvo->m_conexao || alvo->m_conexao->isOpen())
            return;
        alvo->cancel();
        if (onDesconexao)
            onDesconexao();
        ticker->stop();
    });
    co_return inscricao;
}

void QuastelDatabase::dispose() {
    m_watchdog.reset();
}

void QuastelDatabase::saveLog(const QString &error, const QString &stack, bool connectionOpen) {
    try {
        LogUtils::saveLog(error, stack, connectionOpen);
    } catch (...) {
        qDebug().noquote() << "Não foi possível gravar o log:"
                           << errorText(std::current_exception()) << '\n'
                           << errorStackTrace(std::current_exception());
    }
}
