#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "fake_clock.h"
#include "real_board.h"
#include "tcp_proxy.h"
#include "test_utils.h"
#include "utils/core/app_settings.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Faults;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {
const QString pgBin = u"/usr/lib/postgresql/15/bin"_qs;

// Runs a program to its end; its exit code, or -1 when it could not run or took over two
// minutes. What it wrote to its error output goes to `erro`.
int rodar(const QString &programa, const QStringList &argumentos, const QString &diretorio,
          QByteArray *saida = nullptr, QByteArray *erro = nullptr) {
    QProcess processo;
    processo.setWorkingDirectory(diretorio);
    processo.start(programa, argumentos);
    const bool terminou = processo.waitForFinished(120000);
    if (saida)
        *saida = processo.readAllStandardOutput();
    if (erro)
        *erro = processo.readAllStandardError();
    if (!terminou || processo.exitStatus() != QProcess::NormalExit)
        return -1;
    return processo.exitCode();
}
} // namespace

// The board over the on-premises source while its PostgreSQL server fails under it: a cluster
// of the test's own (scripts/quastel_db), restarted or with its backends terminated, so that the
// cluster the other tests share is never touched. Each case starts from the seed
// (tests/quastel/seed.sql), with the board loaded and listening on station 1.
class TstFaultsQuastel : public QObject {
    Q_OBJECT

    ScopedWorkingDir m_dir; // error logs
    QTemporaryDir m_cluster;
    QString m_porta;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<RealBoard> m_board;

public:
    // Also when a case fails on the way.
    ~TstFaultsQuastel() override { cleanupTestCase(); }

private:
    QString quastelDb() const { return fonteDoTeste("/scripts/quastel_db"); }
    // pg_ctl on the cluster, as the user that owns it (initdb and the server refuse root).
    bool pgCtl(const QStringList &argumentos) const {
        const QString dados = m_cluster.path() + u"/data"_qs;
        QStringList comando{pgBin + u"/pg_ctl"_qs, u"-D"_qs, dados};
        comando += argumentos;
        QString programa = comando.takeFirst();
        if (geteuid() == 0) {
            comando = QStringList{u"-u"_qs, QFileInfo(dados).owner(), u"--"_qs, programa} + comando;
            programa = u"runuser"_qs;
        }
        QByteArray erro;
        const int codigo = rodar(programa, comando, m_cluster.path(), nullptr, &erro);
        if (codigo != 0)
            qWarning().noquote() << "pg_ctl" << argumentos.first() << "falhou:" << erro;
        return codigo == 0;
    }
    bool pararServidor() const { return pgCtl({u"stop"_qs, u"-m"_qs, u"fast"_qs, u"-w"_qs}); }
    bool iniciarServidor() const {
        return pgCtl({u"start"_qs, u"-w"_qs, u"-l"_qs, m_cluster.path() + u"/postgres.log"_qs,
                      u"-o"_qs, u"-p "_qs + m_porta});
    }

    QuastelDatabase::LerEndereco endereco() const {
        return [porta = m_porta]() -> QCoro::Task<QuastelDatabase::Endereco> {
            co_return QuastelDatabase::Endereco{u"127.0.0.1"_qs, porta};
        };
    }
    VinculacaoEntity vinculacao() const {
        VinculacaoEntity v = Board::vinculacao(AplicativoEnum::quastel);
        v.idPontoImpressao = u"1"_qs;
        v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
        v.dadosAplicativo.host = u"127.0.0.1"_qs;
        v.dadosAplicativo.porta = m_porta;
        return v;
    }
    void sql(const QString &statement) const {
        QuastelDatabase db(endereco());
        await(db.rawQuery(statement));
    }
    QVariant valor(const QString &statement) const {
        QuastelDatabase db(endereco());
        return await(db.rawQuery(statement)).value(0).first();
    }
    // The station's open orders as a source of its own reads them now.
    QStringList banco() const {
        PedidoHubQuastel leitor(std::make_unique<QuastelDatabase>(endereco()));
        return resumo(await(leitor.getAll(vinculacao())));
    }
    // "id status finish" of the item rows `ids`, in id order.
    QStringList linhasItens(const QStringList &ids) const {
        QuastelDatabase db(endereco());
        QStringList linhas;
        for (const QVariantMap &row :
             await(db.rawQuery(u"SELECT id_atendimento_item AS id, status_producao_kds AS s, "
                               "data_hora_finalizado_preparo_kds AS f FROM atendimento_item "
                               "WHERE id_atendimento_item::text = ANY(string_to_array(@ids, ',')) "
                               "ORDER BY id_atendimento_item"_qs,
                               {{u"ids"_qs, ids.join(u',')}})))
            linhas << row.value(u"id"_qs).toString() + u' ' + row.value(u"s"_qs).toString() + u' ' +
                          row.value(u"f"_qs).toDateTime().toString(Qt::ISODate);
        return linhas;
    }
    // Our statements held by a row lock.
    int esperandoTrava() const {
        return valor(u"SELECT count(*) FROM pg_stat_activity WHERE application_name = 'Tavrik' "
                     "AND wait_event_type = 'Lock'"_qs)
            .toInt();
    }

    // The order of service 101 to "Em preparo" from its card, or its pizza line (two flavours,
    // two statements) to "Finalizado" from the item dialog.
    QCoro::Task<Desfecho> escrever(bool linhaDaPizza) {
        PedidoStore *mesa = m_board->pedido(u"101"_qs, u"1"_qs);
        if (!linhaDaPizza)
            return m_board->alterarPedido(mesa, StatusPedidoEnum::emAndamento);
        return m_board->alterarItem(pizza(), StatusPedidoEnum::finalizado);
    }
    ItemPedidoStore *pizza() const {
        for (ItemPedidoStore *item : m_board->pedido(u"101"_qs, u"1"_qs)->itens()) {
            if (item->externalId() == u"10151"_qs)
                return item;
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("TAVRIK_QUASTEL_DB_PASSWORD"))
            QSKIP("Sem TAVRIK_QUASTEL_DB_PASSWORD: rode pelo scripts/test (este teste sobe um "
                  "servidor PostgreSQL próprio com essa senha).");
        if (!QFileInfo::exists(pgBin + u"/pg_ctl"_qs))
            QSKIP("PostgreSQL 15 não instalado.");
        QVERIFY(m_cluster.isValid());
        AppSettings::reload();
        QByteArray saida;
        QByteArray erro;
        const int codigo = rodar(u"bash"_qs, {quastelDb(), u"start"_qs, m_cluster.path()},
                                 m_cluster.path(), &saida, &erro);
        QVERIFY2(codigo == 0, erro.constData());
        m_porta = QString::fromUtf8(saida).trimmed().split(u'\n').last();
        QVERIFY2(m_porta.toInt() > 0, saida.constData());
    }
    void cleanupTestCase() {
        if (!m_porta.isEmpty())
            rodar(u"bash"_qs, {quastelDb(), u"stop"_qs, m_cluster.path()}, m_cluster.path());
        m_porta.clear();
    }

    void init() {
        QByteArray erro;
        QVERIFY2(rodar(u"bash"_qs, {quastelDb(), u"reset"_qs, m_cluster.path()}, m_cluster.path(),
                       nullptr, &erro) == 0,
                 erro.constData());
        m_clock = std::make_unique<FakeClock>();
        m_board = std::make_unique<RealBoard>(
            vinculacao(), [](std::shared_ptr<IVinculacaoService> vinculacoes) {
                return std::make_shared<PedidoHubQuastel>(std::move(vinculacoes));
            });
        m_board->recarregar();
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), u"Conectado"_qs, 30000);
        QCOMPARE(m_board->resumo(), banco());
        m_board->status.clear();
    }
    void cleanup() {
        m_board.reset();
        m_clock.reset();
        // A case that failed while the server was down leaves it running for the next one.
        if (!m_porta.isEmpty() && !QFileInfo::exists(m_cluster.path() + u"/data/postmaster.pid"_qs))
            QVERIFY(iniciarServidor());
    }

    // The server restarts, or kills the board's listening backends: within a second of the
    // clock the title bar says "Desconectado" and the cards refuse changes. What the point of
    // sale changes meanwhile reaches the board when the cook refreshes it once the server is
    // back: the same orders as the database, and it listens again.
    void connectionLost_data() {
        QTest::addColumn<bool>("reiniciar");
        QTest::newRow("server restarted") << true;
        QTest::newRow("listening backends terminated") << false;
    }
    void connectionLost() {
        QFETCH(bool, reiniciar);
        if (reiniciar)
            QVERIFY(pararServidor());
        else
            sql(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
                "'Tavrik' AND query LIKE 'LISTEN%' AND pid <> pg_backend_pid()"_qs);
        QVERIFY(aguardar(
            *m_clock, [this] { return m_board->statusTexto() == u"Desconectado"_qs; },
            milliseconds(1000), milliseconds(100)));

        // "Preparar" on a card is refused before anything is sent.
        const Desfecho recusada = await(m_board->alterarPedido(m_board->pedido(u"106"_qs, u"1"_qs),
                                                               StatusPedidoEnum::emAndamento));
        QVERIFY(!recusada.ok());
        QCOMPARE(recusada.mensagem(), u"Você precisa estar conectado para realizar esta ação."_qs);

        if (reiniciar) {
            // A refresh while the server is down says why and keeps the cards.
            const QStringList antes = m_board->resumo();
            m_board->recarregar();
            QVERIFY2(
                m_board->controller->error().startsWith(
                    u"Exception: Não foi possível conectar ao banco de dados em 127.0.0.1:"_qs),
                qPrintable(m_board->controller->error()));
            QCOMPARE(m_board->resumo(), antes);
            QVERIFY(iniciarServidor());
        }
        QCOMPARE(linhasItens({u"10601"_qs}).value(0), u"10601 0 "_qs);

        // Changes nobody hears of: a batch moves on, a service is done, a new batch comes in.
        sql(u"UPDATE atendimento_item SET status_producao_kds = 1 WHERE id_atendimento_item = 10401"_qs);
        sql(u"UPDATE atendimento_item SET status_producao_kds = 2, "
            "data_hora_finalizado_preparo_kds = '2024-05-10 12:40:00' WHERE id_atendimento = 105"_qs);
        sql(u"INSERT INTO atendimento_item (id_atendimento_item, id_atendimento, id_produto, qtd, "
            "cancelado, codigo_pedido, status_producao_kds, data_hora_inclusao) VALUES "
            "(10402, 104, 2, 1, false, '2', 0, '2024-05-10 12:41:00')"_qs);
        QCOMPARE(m_board->statusTexto(), u"Desconectado"_qs);

        m_board->recarregar();
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), u"Conectado"_qs, 30000);
        QCOMPARE(m_board->controller->error(), QString());
        QCOMPARE(m_board->resumo(), banco());
        QVERIFY(m_board->pedido(u"104"_qs, u"2"_qs));
        QVERIFY(!m_board->pedido(u"105"_qs, u"1"_qs));
        // A refresh while the server was down tried, and said so.
        QStringList vistos{u"Desconectado"_qs};
        if (reiniciar)
            vistos << u"Conectando..."_qs << u"Desconectado"_qs;
        QCOMPARE(m_board->status, vistos + QStringList({u"Conectando..."_qs, u"Conectado"_qs}));

        sql(u"UPDATE atendimento_item SET status_producao_kds = 1 WHERE id_atendimento_item = 10601"_qs);
        const QStringList esperado = banco();
        QTRY_COMPARE_WITH_TIMEOUT(m_board->resumo(), esperado, 30000);
    }

    // A status write whose connection is terminated while it waits for a row the test holds:
    // the screen is told it failed, the rows hold none of it, the board shows nothing new and
    // stays connected; once the row is free the same change goes through and the board follows.
    void writeKilledWhileItWaits_data() {
        QTest::addColumn<bool>("linhaDaPizza");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<int>("status");
        QTest::newRow("whole order, one statement")
            << false << QStringList{u"10101"_qs, u"10102"_qs, u"10103"_qs, u"10104"_qs} << 1;
        QTest::newRow("pizza line, one statement per flavour")
            << true << QStringList{u"10102"_qs, u"10103"_qs} << 2;
    }
    void writeKilledWhileItWaits() {
        QFETCH(bool, linhaDaPizza);
        QFETCH(QStringList, linhas);
        QFETCH(int, status);
        const QStringList antes = linhasItens(linhas);
        const QStringList quadro = m_board->resumo();

        // The last row either write reaches.
        const QuastelDatabase::Endereco local{u"127.0.0.1"_qs, m_porta};
        std::unique_ptr<PgConnection> trava = await(QuastelDatabase::conectar(local));
        await(trava->executar(u"BEGIN"_qs, {}, QuastelDatabase::statementTimeout));
        await(trava->executar(u"SELECT 1 FROM atendimento_item WHERE id_atendimento_item = 10103 "
                              "FOR UPDATE"_qs,
                              {}, QuastelDatabase::statementTimeout));
        QCoro::Task<Desfecho> escrita = escrever(linhaDaPizza);
        QTRY_COMPARE_WITH_TIMEOUT(esperandoTrava(), 1, 30000);
        sql(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
            "'Tavrik' AND wait_event_type = 'Lock'"_qs);
        const Desfecho cortada = await(std::move(escrita));
        QVERIFY(!cortada.ok());
        QVERIFY(!cortada.mensagem().isEmpty());
        QCOMPARE(linhasItens(linhas), antes);
        QCOMPARE(m_board->resumo(), quadro);
        QVERIFY(!m_board->pedido(u"101"_qs, u"1"_qs)->avancandoEtapa());
        QVERIFY(!pizza()->alterandoStatus());
        QCOMPARE(m_board->statusTexto(), u"Conectado"_qs);

        await(trava->executar(u"ROLLBACK"_qs, {}, QuastelDatabase::statementTimeout));
        trava.reset();
        const Desfecho gravada = await(escrever(linhaDaPizza));
        QVERIFY2(gravada.ok(), qPrintable(gravada.mensagem()));
        if (linhaDaPizza)
            m_board->controller->atualizarStatusItem(pizza(), StatusPedidoEnum::finalizado);
        for (const QString &linha : linhasItens(linhas))
            QCOMPARE(linha.section(u' ', 1, 1).toInt(), status);
        const QStringList esperado = banco();
        QTRY_COMPARE_WITH_TIMEOUT(m_board->resumo(), esperado, 30000);
    }

    // The network to the server goes silent without closing anything: the listens' heartbeat
    // notices it within 30 s of the clock and the title bar says "Desconectado"; once the network
    // is back the board reconnects by itself, with what the point of sale changed meanwhile.
    void silentServerIsNoticedAndOvercome() {
        TcpProxy proxy(QHostAddress::LocalHost, quint16(m_porta.toUInt()));
        const QString portaProxy = QString::number(proxy.porta());
        VinculacaoEntity pelaRede = vinculacao();
        pelaRede.dadosAplicativo.porta = portaProxy;
        m_board.reset();
        m_board = std::make_unique<RealBoard>(pelaRede, [portaProxy](auto) {
            auto db = std::make_unique<QuastelDatabase>(
                [portaProxy]() -> QCoro::Task<QuastelDatabase::Endereco> {
                    co_return QuastelDatabase::Endereco{u"127.0.0.1"_qs, portaProxy};
                });
            // The beats follow the test's clock; a short wait for their answer keeps it quick.
            db->setBatimento({seconds(10), milliseconds(1500)});
            return std::make_shared<PedidoHubQuastel>(std::move(db));
        });
        OpcoesQuadro::instance()->setReconexaoAutomatica(true);
        m_board->recarregar();
        QTRY_COMPARE_WITH_TIMEOUT(m_board->statusTexto(), u"Conectado"_qs, 30000);
        m_board->status.clear();

        proxy.congelar(true);
        QVERIFY(aguardar(
            *m_clock, [this] { return m_board->statusTexto() == u"Desconectado"_qs; }, seconds(30),
            milliseconds(500)));
        sql(u"INSERT INTO atendimento_item (id_atendimento_item, id_atendimento, id_produto, qtd, "
            "cancelado, codigo_pedido, status_producao_kds, data_hora_inclusao) VALUES "
            "(10402, 104, 2, 1, false, '2', 0, '2024-05-10 12:41:00')"_qs);

        proxy.congelar(false);
        QVERIFY(aguardar(
            *m_clock, [this] { return m_board->statusTexto() == u"Conectado"_qs; }, seconds(10),
            milliseconds(500)));
        QCOMPARE(m_board->status,
                 (QStringList{u"Desconectado"_qs, u"Conectando..."_qs, u"Conectado"_qs}));
        const QStringList esperado = banco();
        QTRY_COMPARE_WITH_TIMEOUT(m_board->resumo(), esperado, 30000);
        QVERIFY(m_board->pedido(u"104"_qs, u"2"_qs));
    }
};

QTEST_GUILESS_MAIN(TstFaultsQuastel)
#include "tst_faults_quastel.moc"
