#pragma once

// What the benchmarks of the on-premises source share: a throwaway point-of-sale database started
// with scripts/quastel_db, open orders loaded into it, changes made with plain blocking libpq, and
// the minimal client that is their baseline.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace BenchQuastel {

QTextStream &out();
[[noreturn]] void falhar(const QString &mensagem);

PGconn *conectar(const QString &porta);
void executar(PGconn *conn, const QString &sql);
// One query, every field read, as the source does it; the bytes read. On a connection of its own,
// or on `conn`.
qsizetype consultar(const QString &porta, const QString &sql, const QList<QByteArray> &valores);
qsizetype consultar(PGconn *conn, const QString &sql, const QList<QByteArray> &valores);
// One value of a query on a connection of its own.
QString valor(const QString &porta, const QString &sql);

// A throwaway server with the demonstration schema and no open orders of the benchmarks yet; a
// password is made up when TAVRIK_QUASTEL_DB_PASSWORD is not set. Stopped and removed at the end.
class Servidor {
public:
    Servidor();
    ~Servidor();
    Servidor(const Servidor &) = delete;
    Servidor &operator=(const Servidor &) = delete;
    QString porta() const { return m_porta; }
    QString pasta() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
    QString m_porta;
};

// Services `primeiro` + 1 … `primeiro` + `quantidade` at station 1: one walk-in service of three
// kitchen items each, placed one second apart an hour ago. Replaces the services of that range;
// the services below it are finished, so that the station shows only these.
void carregarPedidos(const QString &porta, int primeiro, int quantidade);
// Moves item 2 of the service between waiting and in preparation, so every call is a change.
QString mudanca(int servico);

struct Estatistica {
    double mediana;
    double media;
    double p90;
    double p99;
};
Estatistica resumir(std::vector<double> valores);

// The baseline: LISTEN on a connection of its own; each round makes the change, waits on the
// socket for the notification and runs the source's two statements (station check, order
// statement for the notified service) on one read connection kept open, as the source does.
class ClienteMinimo {
public:
    explicit ClienteMinimo(QString porta);
    ~ClienteMinimo();
    ClienteMinimo(const ClienteMinimo &) = delete;
    ClienteMinimo &operator=(const ClienteMinimo &) = delete;
    // Milliseconds from the change committed to the second statement read.
    double rodada(const QString &mudanca);

private:
    QString m_porta;
    PGconn *m_ouvinte;
    PGconn *m_escritor;
    PGconn *m_leitor;
};

} // namespace BenchQuastel
