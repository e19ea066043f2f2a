#include "app/app_startup.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "programa_real.h"
#include "test_utils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {
const QByteArray chave = QByteArray(64, 'c');
const QString cnpj = QStringLiteral("11222333000181");

void parearComNuvem(const QString &dir, quint16 porta) {
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(dir);
    DatabaseLocal::closeForTests();
    // The file as this version of the program leaves it, so its start changes nothing.
    DatabaseLocal::setTables(AppStartup::tabelasLocais());
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = u"Cozinha"_qs;
    v.nomeAplicativo = u"Tavrik"_qs;
    v.idPontoImpressao = u"1"_qs;
    v.servidorLocal = true;
    v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
    v.dadosAplicativo.cpfCnpj = cnpj;
    v.dadosAplicativo.nomeEmpresa = u"Cantina Exemplo"_qs;
    v.dadosAplicativo.idCliente = 1;
    v.dadosAplicativo.aplicativo = AplicativoEnum::zelmo;
    v.dadosAplicativo.host = u"127.0.0.1"_qs;
    v.dadosAplicativo.porta = QString::number(porta);
    await(VinculacaoService().saveOrUpdate(v));
    DatabaseLocal::closeForTests();
    QDir::setCurrent(anterior);
}

// Between fork and exec: no file of the program may grow (see tst_programa_disco).
void discoCheio() {
    const rlimit nada{0, 0};
    setrlimit(RLIMIT_FSIZE, &nada);
    std::signal(SIGXFSZ, SIG_IGN);
}
} // namespace

// The real program with the cloud source when its log folder cannot take the failures it logs:
// it says so on the console, never claims the log saved, and goes on serving the board.
class TstProgramaLog : public QObject {
    Q_OBJECT
private slots:
    void logQueNaoGrava_data() {
        QTest::addColumn<QString>("falha");
        QTest::newRow("um arquivo no lugar da pasta") << u"arquivo"_qs;
        QTest::newRow("disco cheio") << u"disco cheio"_qs;
    }
    void logQueNaoGrava() {
        QFETCH(QString, falha);
        QTemporaryDir trabalho;
        const QString dir = trabalho.path();
        CloudTestServer nuvem(chave, cnpj);
        QVERIFY(nuvem.isListening());
        nuvem.setIdVinculacao(u"1"_qs, u"7"_qs);
        CloudOrderSimulator simulador(&nuvem, u"1"_qs, 7);
        simulador.carregarDemonstracao();
        parearComNuvem(dir, nuvem.port());
        QByteArray noLugar;
        if (falha == u"arquivo") {
            QFile bloqueio(dir + u"/logs"_qs);
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
            noLugar = "não é uma pasta";
            bloqueio.write(noLugar);
        }

        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"TAVRIK_CONFIG"_qs, u"/nonexistent/tavrik.ini"_qs);
        ambiente.insert(u"TAVRIK_CLOUD_KEY"_qs, QString::fromLatin1(chave));
        ambiente.insert(u"XDG_CACHE_HOME"_qs, dir + u"/cache"_qs);
        ProgramaReal programa({caminhoDoTeste("TAVRIK_BIN"),
                               caminhoDoTeste("TAVRIK_ROTEIRO_PLUGINS"),
                               dir,
                               {},
                               ambiente,
                               falha == u"disco cheio" ? discoCheio : std::function<void()>()});
        QVERIFY2(programa.esperar(u"Pedidos carregados:"_qs), qPrintable(programa.tudo()));
        // Connected once the source listens to the hub's messages.
        QCOMPARE(programa.comando(u"esperar-texto Conectado"_qs), u"ok esperar-texto Conectado"_qs);

        // Messages the source cannot read are logged with their event.
        QCOMPARE(nuvem.sendToGroup(nuvem.grupo(u"1"_qs), u"NovoPedido"_qs,
                                   QJsonArray{QJsonObject{{u"externalId"_qs, 5}}}),
                 1);
        QCOMPARE(nuvem.sendToGroup(nuvem.grupo(u"1"_qs), u"RemoverPedido"_qs, {}), 1);
        QVERIFY2(programa.esperar(u"Não foi possível gravar o log:"_qs),
                 qPrintable(programa.tudo()));

        // The board goes on: an order moves on.
        const qsizetype escritas =
            nuvem.requestsTo(u"/api/v1/Tavrik/alterarStatusProducao"_qs).size();
        QCOMPARE(programa.comando(u"clicar botaoAvancar"_qs), u"ok clicar botaoAvancar"_qs);
        QVERIFY2(programa.esperar(u" agora "_qs), qPrintable(programa.tudo()));
        QCOMPARE(nuvem.requestsTo(u"/api/v1/Tavrik/alterarStatusProducao"_qs).size(), escritas + 1);
        QCOMPARE(programa.comando(u"sair"_qs), u"ok sair"_qs);
        QCOMPARE(programa.esperarFim(), 0);

        // Twice a failure to log, never a log "saved"; nothing half-written left behind.
        QCOMPARE(programa.erros().count(u"Não foi possível gravar o log:"_qs), 2);
        QVERIFY2(!programa.erros().contains(u"Log salvo em:"_qs), qPrintable(programa.tudo()));
        if (falha == u"arquivo") {
            QFile bloqueio(dir + u"/logs"_qs);
            QVERIFY(bloqueio.open(QIODevice::ReadOnly));
            QCOMPARE(bloqueio.readAll(), noLugar);
        } else {
            const QStringList logs = QDir(dir + u"/logs"_qs).entryList(QDir::Files);
            for (const QString &log : logs)
                QCOMPARE(QFileInfo(dir + u"/logs/"_qs + log).size(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstProgramaLog)
#include "tst_programa_log.moc"
