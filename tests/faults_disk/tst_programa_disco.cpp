#include "app/app_startup.h"
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "programa_real.h"
#include "test_utils.h"

#include <QTest>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t ninguem = 65534;

// The local database of `dir` as the program's start finds it: its pairing, if any.
std::optional<VinculacaoEntity> vinculacaoEm(const QString &dir,
                                             std::optional<VinculacaoEntity> guardar = {}) {
    struct Restaurar {
        QString anterior = QDir::currentPath();
        ~Restaurar() {
            DatabaseLocal::closeForTests();
            QDir::setCurrent(anterior);
        }
    } restaurar;
    QDir::setCurrent(dir);
    DatabaseLocal::closeForTests();
    // The file as this version of the program leaves it, so its start changes nothing.
    DatabaseLocal::setTables(AppStartup::tabelasLocais());
    VinculacaoService service;
    if (guardar)
        await(service.saveOrUpdate(*guardar));
    else
        await(DatabaseLocal().getDb());
    return await(service.getFirst());
}

VinculacaoEntity lojaTeste() {
    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = u"7"_qs;
    dados.cpfCnpj = u"11222333000181"_qs;
    dados.nomeEmpresa = u"Cantina da Vila"_qs;
    dados.idCliente = 1;
    dados.aplicativo = AplicativoEnum::lojaTeste;
    dados.host = u"10.0.0.1"_qs;
    dados.porta = u"5432"_qs;
    dados.detalhes = QVariantMap{{u"NomeDispositivo"_qs, u"Cozinha"_qs},
                                 {u"IdPontoImpressao"_qs, u"1"_qs},
                                 {u"NomeAplicativo"_qs, u"Tavrik"_qs},
                                 {u"ServidorLocal"_qs, true}};
    return VinculacaoConclusaoHandler::criarVinculacao(dados);
}

QByteArray bytes(const QString &caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Between fork and exec: no file of the program may grow at all. A write that would fails with
// EFBIG instead of ending the program with SIGXFSZ, which it ignores, as a full disk fails
// writes with ENOSPC. Needs no privilege and no mount, so it works on any machine the tests
// run on; SQLite reports EFBIG as an I/O error where ENOSPC would be SQLITE_FULL (the ENOSPC
// case itself is in tst_falhas_disco).
void discoCheio() {
    const rlimit nada{0, 0};
    setrlimit(RLIMIT_FSIZE, &nada);
    std::signal(SIGXFSZ, SIG_IGN);
}

// Between fork and exec: the program runs as an ordinary user, for whom the mode bits count.
void comoUsuarioComum() {
    const gid_t grupo = ninguem;
    if (setgroups(1, &grupo) != 0 || setgid(ninguem) != 0 || setuid(ninguem) != 0)
        _exit(126);
}
} // namespace

// The real program on a disk that will not take its changes, from the screens that save the
// pairing: it starts, says on screen in Portuguese why the change failed, keeps running, leaves
// the file as it was, and the next start on a sound disk comes up with the old pairing.
class TstProgramaDisco : public QObject {
    Q_OBJECT
private slots:
    void gravacaoRecusada_data() {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("motivo");
        const QString io = u"Erro de leitura ou gravação no banco de dados local (%1)."_qs;
        const QString permissao = u"O banco de dados local não pode ser gravado (%1). Verifique "
                                  u"as permissões do arquivo e da pasta."_qs;
        QTest::newRow("disco cheio, configurações")
            << u"disco cheio"_qs << u"configuracao"_qs << io;
        QTest::newRow("disco cheio, vinculação") << u"disco cheio"_qs << u"vinculacao"_qs << io;
        QTest::newRow("pasta somente leitura, configurações")
            << u"pasta somente leitura"_qs << u"configuracao"_qs << permissao;
        QTest::newRow("pasta somente leitura, vinculação")
            << u"pasta somente leitura"_qs << u"vinculacao"_qs << permissao;
    }
    void gravacaoRecusada() {
        QFETCH(QString, falha);
        QFETCH(QString, tela);
        QFETCH(QString, motivo);
        QTemporaryDir trabalho;
        const QString dir = trabalho.path();
        QVERIFY(QDir(dir).mkpath(u"casa"_qs));
        const std::optional<VinculacaoEntity> antes =
            vinculacaoEm(dir, tela == u"configuracao" ? std::optional(lojaTeste()) : std::nullopt);
        const QString arquivo = dir + u"/data/tavrik.db"_qs;
        const QByteArray bytesAntes = bytes(arquivo);

        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"HOME"_qs, dir + u"/casa"_qs);
        ambiente.insert(u"XDG_CACHE_HOME"_qs, dir + u"/casa"_qs);
        ambiente.insert(u"XDG_CONFIG_HOME"_qs, dir + u"/casa"_qs);
        ambiente.insert(u"XDG_DATA_HOME"_qs, dir + u"/casa"_qs);
        ambiente.insert(u"TAVRIK_CONFIG"_qs, u"/nonexistent/tavrik.ini"_qs);
        std::function<void()> noFilho = discoCheio;
        if (falha == u"pasta somente leitura") {
            // As a kiosk user would meet a folder installed by someone else: the file may be
            // written, its folder may not (SQLite keeps its journal there).
            ambiente.remove(u"XDG_RUNTIME_DIR"_qs);
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir + u"/casa"_qs).constData(), 0777), 0);
            QCOMPARE(::chmod(QFile::encodeName(arquivo).constData(), 0666), 0);
            QCOMPARE(::chmod(QFile::encodeName(dir + u"/data"_qs).constData(), 0555), 0);
            noFilho = geteuid() == 0 ? std::function<void()>(comoUsuarioComum) : nullptr;
        }

        {
            ProgramaReal programa({caminhoDoTeste("TAVRIK_BIN"),
                                   caminhoDoTeste("TAVRIK_ROTEIRO_PLUGINS"),
                                   dir,
                                   {},
                                   ambiente,
                                   noFilho});
            QString inicio;
            if (tela == u"configuracao") {
                QVERIFY2(programa.esperar(u"Pedidos carregados:"_qs), qPrintable(programa.tudo()));
                QCOMPARE(programa.comando(u"clicar botaoMenu"_qs), u"ok clicar botaoMenu"_qs);
                QCOMPARE(programa.comando(u"clicar drawerItem_Configurações"_qs),
                         u"ok clicar drawerItem_Configurações"_qs);
                QCOMPARE(programa.comando(u"clicar porta"_qs), u"ok clicar porta"_qs);
                QCOMPARE(programa.comando(u"digitar 1"_qs), u"ok digitar 1"_qs);
                QCOMPARE(programa.comando(u"clicar salvar"_qs), u"ok clicar salvar"_qs);
                inicio = u"Não foi possível salvar as configurações.\nErro: "_qs;
            } else {
                QVERIFY2(programa.esperar(u"Rota: /vinculacao/"_qs), qPrintable(programa.tudo()));
                QCOMPARE(programa.comando(u"clicar documentoField"_qs),
                         u"ok clicar documentoField"_qs);
                QCOMPARE(programa.comando(u"digitar 11222333000181"_qs),
                         u"ok digitar 11222333000181"_qs);
                QCOMPARE(programa.comando(u"tecla Enter"_qs), u"ok tecla Enter"_qs);
                inicio = u"Não foi possível concluir a vinculação.\nErro: "_qs;
            }
            // The screen says why, in its dialog.
            const QString mensagem = inicio + motivo.arg(QDir::toNativeSeparators(arquivo));
            const QString resposta = programa.comando(u"esperar okButton"_qs);
            const QStringList naTela = programa.textos();
            QVERIFY2(resposta == u"ok esperar okButton"_qs && naTela.contains(mensagem),
                     qPrintable(u"esperado na tela: "_qs + mensagem + u"\nna tela: "_qs +
                                naTela.join(u" | "_qs) + u"\n"_qs + programa.tudo()));
            QCOMPARE(programa.comando(u"clicar okButton"_qs), u"ok clicar okButton"_qs);
            // Still running, and ends normally.
            QCOMPARE(programa.comando(u"sair"_qs), u"ok sair"_qs);
            QCOMPARE(programa.esperarFim(), 0);
        }
        ::chmod(QFile::encodeName(dir + u"/data"_qs).constData(), 0755);
        QCOMPARE(bytes(arquivo), bytesAntes);
        QVERIFY(!QFile::exists(arquivo + u"-journal"_qs));

        // The next start, on a disk that works again, comes up as before.
        ProgramaReal depois({caminhoDoTeste("TAVRIK_BIN"),
                             caminhoDoTeste("TAVRIK_ROTEIRO_PLUGINS"),
                             dir,
                             {},
                             ambiente,
                             {}});
        QVERIFY2(depois.esperar(antes ? u"Rota: /home/pedido/"_qs : u"Rota: /vinculacao/"_qs),
                 qPrintable(depois.tudo()));
        depois.matar();
        QCOMPARE(vinculacaoEm(dir), antes);
    }

    // A database file the kiosk user may not write (installed by another user, say) is refused
    // at the start, as a damaged one is: the program says why and ends before any screen, and
    // leaves the file alone; once the file may be written, the start comes up with its pairing.
    void arquivoSomenteLeitura() {
        QTemporaryDir trabalho;
        const QString dir = trabalho.path();
        const std::optional<VinculacaoEntity> antes = vinculacaoEm(dir, lojaTeste());
        const QString arquivo = dir + u"/data/tavrik.db"_qs;
        const QByteArray bytesAntes = bytes(arquivo);
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(arquivo).constData(), 0444), 0);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"HOME"_qs, dir);
        ambiente.insert(u"TAVRIK_CONFIG"_qs, u"/nonexistent/tavrik.ini"_qs);
        ambiente.remove(u"XDG_RUNTIME_DIR"_qs);
        {
            ProgramaReal programa({caminhoDoTeste("TAVRIK_BIN"),
                                   caminhoDoTeste("TAVRIK_ROTEIRO_PLUGINS"),
                                   dir,
                                   {},
                                   ambiente,
                                   geteuid() == 0 ? comoUsuarioComum : std::function<void()>()});
            QCOMPARE(programa.esperarFim(), 1);
            const QString motivo =
                u"O banco de dados local não pode ser gravado (%1). Verifique "
                u"as permissões do arquivo e da pasta."_qs.arg(QDir::toNativeSeparators(arquivo));
            QVERIFY2(programa.erros().contains(motivo), qPrintable(programa.tudo()));
            QVERIFY2(!programa.erros().contains(u"Rota:"_qs), qPrintable(programa.tudo()));
        }
        QCOMPARE(bytes(arquivo), bytesAntes);

        QCOMPARE(::chmod(QFile::encodeName(arquivo).constData(), 0644), 0);
        ProgramaReal depois({caminhoDoTeste("TAVRIK_BIN"),
                             caminhoDoTeste("TAVRIK_ROTEIRO_PLUGINS"),
                             dir,
                             {},
                             ambiente,
                             {}});
        QVERIFY2(depois.esperar(u"Rota: /home/pedido/"_qs), qPrintable(depois.tudo()));
        depois.matar();
        QCOMPARE(vinculacaoEm(dir), antes);
    }
};

QTEST_GUILESS_MAIN(TstProgramaDisco)
#include "tst_programa_disco.moc"
