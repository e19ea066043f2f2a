// Changes the pairing in the local database of the working directory the way the screens do, for
// tests that end it with SIGKILL at a chosen change to the disk:
//
//   tavrik_gravacao_vinculacao preparar <caso>        leaves the files as they are before <caso>
//   tavrik_gravacao_vinculacao executar <caso> <n>    runs <caso>, killed just before the n-th
//                                                     change to the disk (0: never)
//
// Cases: "primeira" (a first pairing on a device without a database), "configuracao" (the
// configuration screen saves a new server address), "desvinculacao" (the user unpairs),
// "migracao" (a file of the previous schema version is opened and brought up to date).
// Every change is printed as "mudança <n> <tipo> <arquivo>" before it is made; "concluído" ends
// a run that was not killed.

#include "app/modules/configuracao/configuracao_controller.h"
#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "disco_simulado.h"
#include "utils/core/blocking_wait.h"
#include "utils/core/error_handler.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {
void escrever(const QString &linha) {
    std::fputs(qUtf8Printable(linha + u'\n'), stdout);
    std::fflush(stdout);
}

DadosAplicativo dados(const QString &empresa, const QString &host) {
    DadosAplicativo d;
    d.idVinculacaoAplicativo = QStringLiteral("7");
    d.cpfCnpj = QStringLiteral("11222333000181");
    d.nomeEmpresa = empresa;
    d.idCliente = 1;
    d.aplicativo = AplicativoEnum::lojaTeste;
    d.host = host;
    d.porta = QStringLiteral("5432");
    d.detalhes = QVariantMap{{QStringLiteral("NomeDispositivo"), QStringLiteral("Cozinha")},
                             {QStringLiteral("IdPontoImpressao"), QStringLiteral("1")},
                             {QStringLiteral("NomeAplicativo"), QStringLiteral("Tavrik")},
                             {QStringLiteral("ServidorLocal"), true}};
    return d;
}

QCoro::Task<std::shared_ptr<PedidoHub>> semFonte() {
    throw AppException(QStringLiteral("Sem fonte de pedidos aqui."));
    co_return std::shared_ptr<PedidoHub>();
}

QCoro::Task<> semNavegacao(QString) {
    co_return;
}

// The configuration screen's controller over the stored pairing.
std::unique_ptr<ConfiguracaoController> telaDeConfiguracao() {
    auto controller =
        std::make_unique<ConfiguracaoController>(std::make_shared<VinculacaoService>(), semFonte);
    controller->setNavigate(semNavegacao);
    blockingWait(controller->load());
    return controller;
}

void preparar(const QString &caso) {
    if (caso == u"primeira")
        return;
    if (caso == u"migracao") {
        // The previous version's table, without servidor_local, holding one on-premises pairing.
        QDir().mkpath(DatabaseLocal::defaultDirectory());
        SqliteDatabase db = SqliteDatabase::open(DatabaseLocal().getPath());
        db.execute(QStringLiteral(
            "CREATE TABLE vinculacao (id_vinculacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT "
            "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, nome_dispositivo "
            "TEXT NOT NULL, cpf_cnpj TEXT NOT NULL, nome_empresa TEXT NOT NULL, id_cliente "
            "INTEGER NOT NULL, aplicativo INTEGER NOT NULL, nome_aplicativo TEXT NOT NULL, "
            "id_ponto_impressao TEXT NOT NULL, id_vinculacao_aplicativo TEXT NOT NULL, host TEXT, "
            "porta TEXT)"));
        db.insert(QStringLiteral("INSERT INTO vinculacao VALUES ('a1b2', "
                                 "'2023-01-02T03:04:05.006', NULL, NULL, 'Cozinha', "
                                 "'11222333000181', 'Cantina Antiga', 1, 1, 'Tavrik', '1', '7', "
                                 "'10.0.0.1', '5432')"));
        db.setUserVersion(1);
        return;
    }
    VinculacaoService service;
    blockingWait(service.saveOrUpdate(VinculacaoConclusaoHandler::criarVinculacao(
        dados(QStringLiteral("Cantina Antiga"), QStringLiteral("10.0.0.1")))));
}

void executar(const QString &caso) {
    if (caso == u"primeira") {
        // What the pairing screen's completion handler stores.
        VinculacaoService service;
        blockingWait(service.saveOrUpdate(VinculacaoConclusaoHandler::criarVinculacao(
            dados(QStringLiteral("Cantina Nova"), QStringLiteral("10.0.0.2")))));
    } else if (caso == u"configuracao") {
        const std::unique_ptr<ConfiguracaoController> tela = telaDeConfiguracao();
        tela->setHost(QStringLiteral("192.168.0.99"));
        tela->setPorta(QStringLiteral("6543"));
        blockingWait(tela->save());
    } else if (caso == u"desvinculacao") {
        const std::unique_ptr<ConfiguracaoController> tela = telaDeConfiguracao();
        blockingWait(tela->desvincular());
    } else if (caso == u"migracao") {
        blockingWait(DatabaseLocal().getDb());
    } else {
        throw AppException(QStringLiteral("Caso desconhecido: ") + caso);
    }
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || (args[1] != u"preparar" && args[1] != u"executar")) {
        std::fputs("uso: tavrik_gravacao_vinculacao preparar <caso> | executar <caso> <n>\n",
                   stderr);
        return 2;
    }
    DatabaseLocal::setTables({VinculacaoRepositoryLocal::schema()});
    try {
        if (args[1] == u"preparar") {
            preparar(args[2]);
            return 0;
        }
        DiscoSimulado::instalar();
        DiscoSimulado::Config config;
        config.matarAntesDa = args.value(3).toInt();
        config.aoMudar = [](const DiscoSimulado::Mudanca &mudanca) {
            escrever(QStringLiteral("mudança %1 %2 %3")
                         .arg(mudanca.numero)
                         .arg(QString::fromLatin1(mudanca.tipo),
                              QString::fromLocal8Bit(mudanca.arquivo)));
        };
        DiscoSimulado::configurar(std::move(config));
        executar(args[2]);
    } catch (...) {
        printError(QStringLiteral("tavrik_gravacao_vinculacao"), std::current_exception());
        return 1;
    }
    escrever(QStringLiteral("concluído"));
    return 0;
}
