#include "app/modules/configuracao/configuracao_controller.h"
#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/log_utils.h"
#include "app/shared/widgets/dialog_request.h"
#include "app/shared/widgets/dialog_service.h"
#include "app/shared/widgets/error_text.h"
#include "disco_simulado.h"
#include "utils/core/error_handler.h"
#include "vinculacao_pkg/api/i_api_vinculacao.h"
#include "vinculacao_pkg/controllers/vinculacao_controller.h"

#include "../database/local_database_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// A directory this process may not write into, as for a kiosk user in a folder that belongs to
// someone else. Root writes anywhere: for root the mode bits are made to count by dropping
// CAP_DAC_OVERRIDE from this thread's effective set meanwhile.
class PastaSomenteLeitura {
public:
    explicit PastaSomenteLeitura(QString pasta) : m_pasta(std::move(pasta)) {
        ::chmod(QFile::encodeName(m_pasta).constData(), 0555);
        if (geteuid() != 0 || syscall(SYS_capget, &m_cabecalho, m_antes) != 0)
            return;
        __user_cap_data_struct reduzido[2] = {m_antes[0], m_antes[1]};
        reduzido[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_trocou = syscall(SYS_capset, &m_cabecalho, reduzido) == 0;
    }
    ~PastaSomenteLeitura() {
        if (m_trocou)
            syscall(SYS_capset, &m_cabecalho, m_antes);
        ::chmod(QFile::encodeName(m_pasta).constData(), 0755);
    }
    // False when this process can still create a file there (a privilege we cannot drop).
    bool vale() const {
        QFile teste(m_pasta + QStringLiteral("/.teste"));
        const bool criou = teste.open(QIODevice::WriteOnly);
        if (criou)
            teste.remove();
        return !criou;
    }

private:
    QString m_pasta;
    __user_cap_header_struct m_cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_antes[2]{};
    bool m_trocou = false;
};

// Every file of this process may grow to `limite` bytes at most: a write beyond fails with EFBIG
// (SIGXFSZ is ignored meanwhile instead of ending the process), as a full disk fails with ENOSPC.
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t limite) {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit novo = m_antes;
        novo.rlim_cur = limite;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteDeArquivo() {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }

private:
    rlimit m_antes{};
    void (*m_sinal)(int);
};

// The disk has no room left for SQLite's files while it lives.
class SemEspaco {
public:
    explicit SemEspaco(qint64 livre = 0) {
        DiscoSimulado::Config config;
        config.espacoLivre = livre;
        DiscoSimulado::configurar(config);
    }
    ~SemEspaco() { DiscoSimulado::configurar({}); }
};

DadosAplicativo dadosDaVinculacao(const QString &empresa) {
    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = u"7"_qs;
    dados.cpfCnpj = u"11222333000181"_qs;
    dados.nomeEmpresa = empresa;
    dados.idCliente = 1;
    dados.aplicativo = AplicativoEnum::lojaTeste;
    dados.host = u"10.0.0.1"_qs;
    dados.porta = u"5432"_qs;
    dados.detalhes = QVariantMap{{u"NomeDispositivo"_qs, u"Cozinha"_qs},
                                 {u"IdPontoImpressao"_qs, u"1"_qs},
                                 {u"NomeAplicativo"_qs, u"Tavrik"_qs},
                                 {u"ServidorLocal"_qs, true}};
    return dados;
}

// The pairing service confirms at once the code it gives.
class ServicoQueConfirma : public IApiVinculacao {
public:
    QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, QString,
                           AplicativoVinculadoEnum::Valor) override {
        onCodigo(Vinculacao{u"123456"_qs, Clock::instance()->now().addSecs(60)});
        onVinculacao(dadosDaVinculacao(u"Cantina Nova"_qs));
        co_return;
    }
};

QCoro::Task<std::shared_ptr<PedidoHub>> semFonte() {
    throw AppException(u"Sem fonte de pedidos aqui."_qs);
    co_return std::shared_ptr<PedidoHub>();
}

QCoro::Task<> nenhumaNavegacao(QString) {
    co_return;
}

// Answers every dialog (yes to the confirmation), keeping what each showed as the screen shows
// it (without "Exception: ").
struct Dialogos : QObject {
    QStringList mostrados;
    Dialogos() {
        connect(DialogService::instance(), &DialogService::requested, this,
                [this](DialogRequest *pedido) {
                    mostrados << ErrorText::clean(pedido->message());
                    pedido->finish(true);
                });
    }
};

struct Estado {
    std::optional<VinculacaoEntity> vinculacao;
    qint64 linhas = 0;
    bool operator==(const Estado &) const = default;
};

Estado estado() {
    Estado e;
    e.vinculacao = await(VinculacaoService().getFirst());
    SqliteDatabase *db = await(DatabaseLocal().getDb());
    e.linhas =
        db->select(u"SELECT count(*) AS n FROM vinculacao"_qs)[0].value(u"n"_qs).toLongLong();
    return e;
}

QString logDeHoje() {
    const QString nome = u"log_"_qs +
                         Clock::instance()->now().toString(u"dd/MM/yy"_qs).replace(u'/', u'-') +
                         u".txt"_qs;
    return LogUtils::_loadLogsPath() + nome;
}

QByteArray conteudo(const QString &caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}
} // namespace

// The pairing written from its screens on a disk that fails, and the logs on one that cannot take
// them. Whatever the disk does, the user reads why in Portuguese on the screen, the pairing stays
// as it was, the next start opens the file, and the same action works once the disk does.
class TstFalhasDisco : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDatabaseFixture> f;
    std::unique_ptr<MessageCapture> console;

    // The action as its screen runs it: the message the screen shows for its failure, an empty
    // text when it failed without showing anything, nothing when it went well.
    std::optional<QString> executar(const QString &tela) {
        if (tela == u"vinculacao") {
            VinculacaoConclusaoHandler handler(std::make_shared<VinculacaoService>(),
                                               nenhumaNavegacao, [](const VinculacaoEntity &) {});
            VinculacaoController controller(std::make_shared<ServicoQueConfirma>());
            controller.setHandler(&handler);
            QSignalSpy falhou(&controller, &VinculacaoController::falhou);
            QSignalSpy relatado(ErrorHandler::instance(), &ErrorHandler::errorReported);
            await(controller.vincularAsync(u"11.222.333/0001-81"_qs));
            // The controller starts the handler and does not wait for it: the handler stores the
            // pairing and then waits a second before moving on.
            const auto guardada = [] {
                const std::optional<VinculacaoEntity> v = await(VinculacaoService().getFirst());
                return v && v->dadosAplicativo.nomeEmpresa == u"Cantina Nova";
            };
            (void)QTest::qWaitFor(
                [&] { return !falhou.isEmpty() || !relatado.isEmpty() || guardada(); }, 10000);
            f->clock.advance(1s);
            if (!falhou.isEmpty())
                return ErrorText::clean(falhou[0][0].toString());
            if (guardada() && relatado.isEmpty())
                return std::nullopt;
            return QString();
        }
        Dialogos dialogos;
        ConfiguracaoController controller(std::make_shared<VinculacaoService>(), semFonte);
        controller.setNavigate(nenhumaNavegacao);
        await(controller.abrir());
        if (tela == u"configuracao") {
            controller.setHost(u"192.168.0.99"_qs);
            controller.setPorta(u"6543"_qs);
            await(controller.salvarComAviso(nullptr));
            if (dialogos.mostrados == QStringList{u"Configurações salvas com sucesso."_qs})
                return std::nullopt;
        } else {
            await(controller.desvincularComConfirmacao());
            // The question comes first; the user said yes.
            if (dialogos.mostrados.value(0) != u"Deseja desvincular o aplicativo?"_qs)
                return dialogos.mostrados.join(u"\n---\n"_qs);
            dialogos.mostrados.removeFirst();
            if (dialogos.mostrados.isEmpty())
                return std::nullopt;
        }
        return dialogos.mostrados.join(u"\n---\n"_qs);
    }

    static QString inicioDaMensagem(const QString &tela) {
        if (tela == u"vinculacao")
            return u"Não foi possível concluir a vinculação.\nErro: "_qs;
        if (tela == u"configuracao")
            return u"Não foi possível salvar as configurações.\nErro: "_qs;
        return u"Não foi possível desvincular o aplicativo.\nErro: "_qs;
    }

private slots:
    void initTestCase() { DiscoSimulado::instalar(); }

    void init() {
        f = std::make_unique<LocalDatabaseFixture>();
        console = std::make_unique<MessageCapture>();
    }
    void cleanup() {
        console.reset();
        f.reset();
    }

    void gravacaoQueFalha_data() {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("falha");
        for (const char *falha : {"sem espaço", "pasta somente leitura"}) {
            QTest::addRow("vinculação, %s", falha) << u"vinculacao"_qs << QString::fromUtf8(falha);
            QTest::addRow("configurações, %s", falha)
                << u"configuracao"_qs << QString::fromUtf8(falha);
            QTest::addRow("desvinculação, %s", falha)
                << u"desvinculacao"_qs << QString::fromUtf8(falha);
        }
    }
    void gravacaoQueFalha() {
        QFETCH(QString, tela);
        QFETCH(QString, falha);
        if (tela == u"vinculacao")
            await(DatabaseLocal().getDb());
        else
            await(VinculacaoService().saveOrUpdate(VinculacaoConclusaoHandler::criarVinculacao(
                dadosDaVinculacao(u"Cantina Antiga"_qs))));
        const Estado antes = estado();
        const QString arquivo = QDir::toNativeSeparators(f->databasePath());
        const QString motivo =
            falha == u"sem espaço"
                ? u"Não há espaço em disco para gravar o banco de dados local (%1)."_qs.arg(arquivo)
                : u"O banco de dados local não pode ser gravado (%1). Verifique as permissões "
                  u"do arquivo e da pasta."_qs.arg(arquivo);

        // Each failure is checked where it leaves things: the message on the screen, the
        // pairing as it was, a start on the same disk that opens the file and finds it.
        const auto conferirFalha = [&](const std::optional<QString> &naTela) {
            QVERIFY2(naTela.has_value(), "gravou sem ter onde gravar");
            QCOMPARE(*naTela, inicioDaMensagem(tela) + motivo);
            QCOMPARE(estado(), antes);
            DatabaseLocal::closeForTests();
            QCOMPARE(estado(), antes);
        };

        if (falha == u"sem espaço") {
            // The disk fills up at every point of the change in turn, from the first byte on,
            // until there is room for all of it.
            qint64 livre = 0;
            for (;; livre += 256) {
                std::optional<QString> naTela;
                {
                    const SemEspaco semEspaco(livre);
                    naTela = executar(tela);
                    if (!naTela)
                        break;
                    conferirFalha(naTela);
                    if (QTest::currentTestFailed())
                        return;
                }
                QVERIFY2(livre < 64 * 1024, qPrintable(*naTela));
            }
            QVERIFY2(livre > 0, "a mudança coube num disco cheio");
        } else {
            {
                const PastaSomenteLeitura pasta(QFileInfo(f->databasePath()).path());
                if (!pasta.vale())
                    QSKIP("este processo grava em qualquer pasta");
                conferirFalha(executar(tela));
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(executar(tela), std::nullopt);
        }
        const Estado depois = estado();
        QVERIFY(depois != antes);
        DatabaseLocal::closeForTests();
        QCOMPARE(estado(), depois);
    }

    // A full disk or a file that cannot be written must not keep the program from starting: it
    // reads its pairing and shows the board; only changes wait for the disk.
    void abreComDiscoCheio() {
        await(VinculacaoService().saveOrUpdate(
            VinculacaoConclusaoHandler::criarVinculacao(dadosDaVinculacao(u"Cantina"_qs))));
        const std::optional<VinculacaoEntity> guardada = await(VinculacaoService().getFirst());
        QVERIFY(guardada);
        DatabaseLocal::closeForTests();
        {
            const SemEspaco semEspaco;
            QCOMPARE(await(VinculacaoService().getFirst()), guardada);
        }
        DatabaseLocal::closeForTests();
        {
            const LimiteDeArquivo limite(0);
            QCOMPARE(await(VinculacaoService().getFirst()), guardada);
        }
    }

    // The daily log when its folder cannot take it: a clear failure for the caller (who prints
    // it and goes on), never a "saved" line, and the entries written before stay whole.
    void logQueNaoGrava_data() {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("um arquivo no lugar da pasta")
            << u"arquivo"_qs << u"Não foi possível criar a pasta de logs: "_qs;
        QTest::newRow("pasta somente leitura")
            << u"somente leitura"_qs << u"Não foi possível gravar o log em "_qs;
        QTest::newRow("disco cheio")
            << u"disco cheio"_qs << u"Não foi possível gravar o log em "_qs;
    }
    void logQueNaoGrava() {
        QFETCH(QString, falha);
        QFETCH(QString, mensagem);
        const QString pasta = f->dir.path() + u"/logs"_qs;
        if (falha == u"arquivo") {
            QFile bloqueio(pasta);
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        } else {
            LogUtils::saveLog(u"Primeira falha"_qs, u"pilha 1"_qs);
        }
        const QByteArray antes = conteudo(logDeHoje());
        console->clear();

        QString erro;
        {
            std::optional<PastaSomenteLeitura> somenteLeitura;
            std::optional<LimiteDeArquivo> limite;
            if (falha == u"somente leitura") {
                // A new day's file cannot be created there.
                f->clock.setNow(f->clock.now().addDays(1));
                somenteLeitura.emplace(pasta);
                if (!somenteLeitura->vale())
                    QSKIP("este processo grava em qualquer pasta");
            } else if (falha == u"disco cheio") {
                limite.emplace(rlim_t(antes.size()));
            }
            try {
                LogUtils::saveLog(u"Segunda falha"_qs, u"pilha 2"_qs);
            } catch (const AppException &e) {
                erro = e.message();
            }
        }
        QVERIFY2(erro.startsWith(mensagem), qPrintable(erro));
        QCOMPARE(console->count(u"Log salvo em:"_qs), 0);
        if (falha == u"somente leitura")
            f->clock.setNow(f->clock.now().addDays(-1));
        QCOMPARE(conteudo(logDeHoje()), antes);

        if (falha == u"arquivo")
            QVERIFY(QFile::remove(pasta));
        LogUtils::saveLog(u"Terceira falha"_qs, u"pilha 3"_qs);
        const QByteArray depois = conteudo(logDeHoje());
        QVERIFY(depois.startsWith(antes));
        QVERIFY(depois.contains("Terceira falha"));
        QVERIFY(!depois.contains("Segunda falha"));
    }
};

QTEST_GUILESS_MAIN(TstFalhasDisco)
#include "tst_falhas_disco.moc"
