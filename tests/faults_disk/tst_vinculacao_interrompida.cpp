#include "app/app_startup.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_route_guard.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "test_utils.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>

namespace {
// What a start finds in the local database: the pairing, how many rows the table keeps (deleted
// ones too) and the schema version.
struct Estado {
    std::optional<VinculacaoEntity> vinculacao;
    qint64 linhas = 0;
    int versao = 0;
};

// What tells the states apart; ids and time stamps are left out, since a change that completes
// stamps its own time (and a first pairing makes its own id) in every run.
QString descrever(const Estado &estado) {
    QString vinculacao = QStringLiteral("nenhuma");
    if (const std::optional<VinculacaoEntity> &v = estado.vinculacao) {
        vinculacao =
            QStringLiteral("%1, %2, estação %3, aplicativo %4, servidor %5:%6 (%7)")
                .arg(v->dadosAplicativo.nomeEmpresa, v->nomeDispositivo, v->idPontoImpressao)
                .arg(v->dadosAplicativo.aplicativo.value())
                .arg(v->dadosAplicativo.host.value_or(QString()),
                     v->dadosAplicativo.porta.value_or(QString()),
                     v->servidorLocal ? QStringLiteral("local") : QStringLiteral("nuvem"));
    }
    return QStringLiteral("vinculação %1; %2 linha(s); versão %3")
        .arg(vinculacao)
        .arg(estado.linhas)
        .arg(estado.versao);
}

// Opens the files of `dir` as the program's start does (the same opener, integrity check and
// schema steps, then the pairing as the route guard reads it) and closes them again. A file the
// start refuses throws, with the start's message.
Estado abrirComoNoInicio(const QString &dir) {
    struct Restaurar {
        QString anterior = QDir::currentPath();
        ~Restaurar() {
            DatabaseLocal::closeForTests();
            QDir::setCurrent(anterior);
        }
    } restaurar;
    QDir::setCurrent(dir);
    DatabaseLocal::closeForTests();
    DatabaseLocal::setTables(AppStartup::tabelasLocais());
    SqliteDatabase *db = await(DatabaseLocal().getDb());
    Estado estado;
    estado.versao = db->userVersion();
    estado.linhas = db->select(QStringLiteral("SELECT count(*) AS n FROM vinculacao"))
                        .value(0)
                        .value(QStringLiteral("n"))
                        .toLongLong();
    estado.vinculacao = await(VinculacaoService().getFirst());
    // The guard on "/" reads the same: paired exactly when there is a pairing.
    VinculacaoRouteGuard guard(std::make_shared<VinculacaoService>());
    if (await(guard.canActivate(QStringLiteral("/"))) != estado.vinculacao.has_value())
        throw AppException(QStringLiteral("O guarda da rota discorda da leitura."));
    return estado;
}

// The state as descrever() puts it, or why the start refused the file.
QString encontradoNoInicio(const QString &dir) {
    try {
        return descrever(abrirComoNoInicio(dir));
    } catch (...) {
        return QStringLiteral("não abre: ") + errorText(std::current_exception());
    }
}

struct Execucao {
    bool morto = false;     // ended by SIGKILL
    bool concluido = false; // ran to the end
    QStringList mudancas;   // "mudança <n> <tipo> <arquivo>", in order
    QString saida;
};

Execucao auxiliar(const QString &dir, const QStringList &argumentos) {
    QProcess processo;
    processo.setWorkingDirectory(dir);
    processo.start(caminhoDoTeste("TAVRIK_GRAVACAO_VINCULACAO"), argumentos);
    processo.waitForFinished(60000);
    Execucao execucao;
    execucao.saida = QString::fromUtf8(processo.readAllStandardOutput()) +
                     QString::fromUtf8(processo.readAllStandardError());
    execucao.morto = processo.exitStatus() == QProcess::CrashExit;
    for (const QString &linha : execucao.saida.split(u'\n')) {
        if (linha.startsWith(u"mudança "))
            execucao.mudancas << linha;
        execucao.concluido |= linha == u"concluído" && processo.exitCode() == 0;
    }
    return execucao;
}

// The local database files of `de`, copied into `para`.
bool copiarDados(const QString &de, const QString &para) {
    const QDir origem(de + QStringLiteral("/data"));
    if (!origem.exists())
        return true;
    if (!QDir().mkpath(para + QStringLiteral("/data")))
        return false;
    for (const QString &nome : origem.entryList(QDir::Files)) {
        if (!QFile::copy(origem.filePath(nome), para + QStringLiteral("/data/") + nome))
            return false;
    }
    return true;
}

// The real program started on the files of `dir`: the first route it shows ("/" when the guard
// found a pairing, "/vinculacao/" otherwise), or why it did not get there.
QString primeiraRota(const QString &dir) {
    QProcess programa;
    programa.setWorkingDirectory(dir);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(caminhoDoTeste("TAVRIK_BIN"), {});
    QString saida;
    const QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired()) {
        programa.waitForReadyRead(100);
        saida += QString::fromUtf8(programa.readAll());
        for (const QString &linha : saida.split(u'\n')) {
            if (linha.startsWith(u"Rota: ") && saida.contains(u"db version ")) {
                programa.kill();
                programa.waitForFinished();
                return linha.mid(6).trimmed();
            }
        }
        if (programa.state() == QProcess::NotRunning)
            break;
    }
    programa.kill();
    programa.waitForFinished();
    return QStringLiteral("sem rota: ") + saida;
}
} // namespace

// The process killed while it changes the pairing: at every change it makes to the disk in turn,
// the program's next start finds the pairing as it was before or as it was meant to be after,
// never a mix, an empty table or a damaged file, and loses nothing saved before.
class TstVinculacaoInterrompida : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Every open says "db version"; warnings (a refused file) still show.
        qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &m) {
            if (tipo != QtDebugMsg)
                std::fprintf(stderr, "%s\n", qUtf8Printable(m));
        });
    }

    void mortoEmCadaMudanca_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("primeira vinculação, sem banco ainda") << QStringLiteral("primeira");
        QTest::newRow("configurações salvas") << QStringLiteral("configuracao");
        QTest::newRow("desvinculação") << QStringLiteral("desvinculacao");
        QTest::newRow("banco da versão anterior atualizado") << QStringLiteral("migracao");
    }
    void mortoEmCadaMudanca() {
        QFETCH(QString, caso);
        QTemporaryDir inicial;
        const Execucao preparo = auxiliar(inicial.path(), {QStringLiteral("preparar"), caso});
        QVERIFY2(!preparo.morto, qPrintable(preparo.saida));

        // Before and after, as starts find them when nothing interrupts the change.
        QTemporaryDir antesDir;
        QVERIFY(copiarDados(inicial.path(), antesDir.path()));
        const QString antes = encontradoNoInicio(antesDir.path());
        QTemporaryDir depoisDir;
        QVERIFY(copiarDados(inicial.path(), depoisDir.path()));
        const Execucao completa =
            auxiliar(depoisDir.path(), {QStringLiteral("executar"), caso, QStringLiteral("0")});
        QVERIFY2(completa.concluido, qPrintable(completa.saida));
        const QString depois = encontradoNoInicio(depoisDir.path());
        // Opening an old file brings it up to date at once: there the pairing is the same.
        if (caso != u"migracao")
            QVERIFY2(antes != depois, qPrintable(antes));
        const qsizetype total = completa.mudancas.size();
        QVERIFY2(total > 0, qPrintable(completa.saida));

        // The last kill that leaves a journal behind is the one the program's start must undo
        // by itself; the real program is started on that one.
        int comDiario = 0;
        for (int n = 1; n <= total; ++n) {
            QTemporaryDir dir;
            QVERIFY(copiarDados(inicial.path(), dir.path()));
            const Execucao morta =
                auxiliar(dir.path(), {QStringLiteral("executar"), caso, QString::number(n)});
            QVERIFY2(morta.morto && !morta.concluido, qPrintable(morta.saida));
            // The same program makes the same changes: the kill came just before the n-th.
            QCOMPARE(morta.mudancas.size(), n);
            QCOMPARE(morta.mudancas.last(), completa.mudancas.at(n - 1));
            const QFileInfo diario(dir.path() + QStringLiteral("/data/tavrik.db-journal"));
            if (diario.size() > 0)
                comDiario = n;
            const QString encontrado = encontradoNoInicio(dir.path());
            QVERIFY2(encontrado == antes || encontrado == depois,
                     qPrintable(QStringLiteral("morto antes de \"%1\": %2\nantes: %3\ndepois: %4")
                                    .arg(morta.mudancas.last(), encontrado, antes, depois)));
        }
        QVERIFY2(comDiario > 0, "nenhuma interrupção deixou diário");

        QTemporaryDir dir;
        QVERIFY(copiarDados(inicial.path(), dir.path()));
        const Execucao morta =
            auxiliar(dir.path(), {QStringLiteral("executar"), caso, QString::number(comDiario)});
        QVERIFY(morta.morto);
        QVERIFY(QFileInfo::exists(dir.path() + QStringLiteral("/data/tavrik.db-journal")));
        const QString rota = primeiraRota(dir.path());
        const QString encontrado = encontradoNoInicio(dir.path());
        QVERIFY2(encontrado == antes || encontrado == depois, qPrintable(encontrado));
        QCOMPARE(rota, encontrado.startsWith(u"vinculação nenhuma") ? QStringLiteral("/vinculacao/")
                                                                    : QStringLiteral("/"));
    }
};

QTEST_GUILESS_MAIN(TstVinculacaoInterrompida)
#include "tst_vinculacao_interrompida.moc"
