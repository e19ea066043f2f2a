#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

class QSocketNotifier;
struct pg_conn;

// One PostgreSQL connection driven by the event loop through libpq's asynchronous calls: nothing
// here blocks. While idle it keeps reading, so notifications arrive and a connection the server
// dropped is noticed at once.
class PgConnection : public QObject {
    Q_OBJECT
public:
    struct Parametros {
        QString host;
        int port = 5432;
        QString database;
        QString user;
        QString password;
        QString applicationName;
    };

    ~PgConnection() override;

    // Opens a connection over TCP without SSL, in UTF-8 and with the session's time zone UTC.
    // A host name is resolved here first (libpq would resolve it with a blocking call). Fails with
    // libpq's message, or when `timeout` passes before the connection is up.
    static QCoro::Task<std::unique_ptr<PgConnection>> conectar(Parametros parametros,
                                                               std::chrono::milliseconds timeout);

    // Runs one statement whose parameters are "$1", "$2"... bound as untyped text (absent: NULL)
    // and returns its rows, each a map from column name to value (see QuastelSql::decodificar).
    // Fails with the server's message, when the connection is lost, or after `timeout`. One
    // statement at a time per connection.
    QCoro::Task<QList<QVariantMap>> executar(QString sql, QList<std::optional<QByteArray>> valores,
                                             std::chrono::milliseconds timeout);

    bool isOpen() const;
    // Ends the connection; signals nothing.
    void close();

signals:
    void notificacao(const QString &canal, const QString &payload);
    // The server closed the connection or reading from it failed.
    void perdida(const QString &erro);
    // New input was read (or the connection was lost): a waiting statement looks again.
    void alterada();

private:
    explicit PgConnection(pg_conn *conn);
    void lerEntrada();
    void falhar(const QString &erro);
    QString mensagemErro() const;

    pg_conn *m_conn = nullptr;
    QSocketNotifier *m_leitura = nullptr;
    bool m_perdida = false;
    QString m_erro;
};
