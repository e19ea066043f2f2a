// The cloud point of sale on 127.0.0.1 for demonstrations and tests: REST under /api/v1 and the
// hub at /tavrik, with the demonstration company's open orders, changed every few seconds. The
// first line of the output is the port, so that a script can read it; then every change, in
// Portuguese. Ctrl+C or SIGTERM ends it. With --comandos, lines written to that named pipe slow,
// cut or change the service while a device uses it (see comando()).

#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "utils/core/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QSocketNotifier>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Digits only, because the server compares the company header with digits and answers 403 when
// they differ.
const QString kCnpj = QStringLiteral("11222333000181");
const QString kPontoImpressao = QStringLiteral("1");
// The bar, a second station some orders also have items at (the expo view reads both).
const QString kBar = QStringLiteral("2");
// Both stations are registered with this value, so a request for the orders of either one that
// carries another "idVinculacao" is answered with 400.
const QString kVinculacao = QStringLiteral("7");

// Flushes after each line: stdout is fully buffered when it goes to a pipe or a file, and a script
// waiting for the port would otherwise not see it until the buffer filled or the program ended.
void escrever(const QString &linha) {
    std::fputs(qUtf8Printable(linha + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void registrar(const QString &linha) {
    escrever(QStringLiteral("[%1] %2").arg(
        Clock::instance()->now().toString(QStringLiteral("HH:mm:ss")), linha));
}

// Exit code 2 means a bad option, a missing key or a command pipe that cannot be opened; 1 means
// that the system refused a socket. The message goes to stderr, so stdout never carries anything
// but a port as its first line.
[[noreturn]] void falhar(const QString &mensagem, int codigo) {
    std::fputs(
        qUtf8Printable(QStringLiteral("tavrik_cloud_simulator: ") + mensagem + QLatin1Char('\n')),
        stderr);
    std::exit(codigo);
}

// A signal handler may only write to a descriptor; the event loop reads it and quits.
int sinais[2] = {-1, -1};

// Runs in signal context, so it does no more than one write to sinais[0]; the notifier in main()
// watches the other end, sinais[1]. The result is dropped because nothing could be done about a
// failure here.
void aoReceberSinal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t escrito = ::write(sinais[0], &byte, 1);
}
const QString ajudaComandos = QStringLiteral(
    "comandos: atraso leitura|escrita|hub <segundos> (respostas atrasadas; 0: na hora), "
    "queda (derruba as conexões do hub), novo (um pedido novo agora), remover (tira o primeiro "
    "pedido aberto)");

// One command line; what it did, or why it did nothing.
QString comando(const QString &linha, CloudTestServer &servidor, CloudOrderSimulator &simulador) {
    // Runs of blanks count as one, so "  atraso   hub  2 " still gives three parts. Each command
    // also checks its number of parts; a known name with too few or too many falls through to the
    // help text at the end.
    const QStringList partes = linha.simplified().split(u' ', Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return {};
    const QString nome = partes.first().toLower();
    if (nome == u"atraso" && partes.size() == 3) {
        bool ok = false;
        const double segundos = partes[2].toDouble(&ok);
        if (!ok || !std::isfinite(segundos) || segundos < 0 || segundos > 3600)
            return QStringLiteral("atraso inválido: %1").arg(partes[2]);
        // Rounded to whole milliseconds: 0.25 becomes 250, and 0.0004 becomes 0, which means no
        // delay.
        const std::chrono::milliseconds atraso(qint64(std::llround(segundos * 1000)));
        const QString alvo = partes[1].toLower();
        if (alvo == u"leitura") {
            servidor.setDelay(CloudTestServer::Endpoint::Pedidos, atraso);
        } else if (alvo == u"escrita") {
            // Devices write through two endpoints, one for a whole order and one for listed items;
            // both get the delay so that neither kind of change escapes it.
            servidor.setDelay(CloudTestServer::Endpoint::StatusProducao, atraso);
            servidor.setDelay(CloudTestServer::Endpoint::StatusItens, atraso);
        } else if (alvo == u"hub") {
            // Delays the negotiate answer only, so it is felt when a device connects or
            // reconnects, not on a connection already open.
            servidor.setDelay(CloudTestServer::Endpoint::Negotiate, atraso);
        } else {
            return ajudaComandos;
        }
        return QStringLiteral("respostas de %1 atrasadas em %2 s").arg(alvo, partes[2]);
    }
    if (nome == u"queda" && partes.size() == 1) {
        servidor.dropConnections();
        return QStringLiteral("conexões do hub derrubadas");
    }
    if (nome == u"novo" && partes.size() == 1) {
        const QString feito = simulador.novoPedido();
        return feito.isEmpty() ? QStringLiteral("nenhum pedido novo (a estação está cheia)")
                               : feito;
    }
    if (nome == u"remover" && partes.size() == 1) {
        const QJsonArray pedidos = servidor.pedidos(kPontoImpressao);
        if (pedidos.isEmpty())
            return QStringLiteral("nenhum pedido para remover");
        const QString id = pedidos.first()[QStringLiteral("externalId")].toString();
        servidor.removerPedido(id);
        return QStringLiteral("pedido %1 removido").arg(id);
    }
    return ajudaComandos;
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrik_cloud_simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ponto de venda em nuvem simulado em 127.0.0.1, para testes e "
                       "demonstrações. A chave da API vem de TAVRIK_CLOUD_KEY. A primeira linha "
                       "da saída é a porta."));
    parser.addHelpOption();
    const QCommandLineOption porta({QStringLiteral("p"), QStringLiteral("porta")},
                                   QStringLiteral("Porta em 127.0.0.1 (padrão: uma porta livre)."),
                                   QStringLiteral("porta"), QStringLiteral("0"));
    const QCommandLineOption intervalo(
        {QStringLiteral("i"), QStringLiteral("intervalo")},
        QStringLiteral("Segundos entre mudanças nos pedidos (padrão: 4; 0: nenhuma)."),
        QStringLiteral("segundos"), QStringLiteral("4"));
    const QCommandLineOption comandos(
        {QStringLiteral("c"), QStringLiteral("comandos")},
        QStringLiteral("Pipe nomeado (mkfifo) de onde ler comandos, um por linha: ") +
            ajudaComandos + u'.',
        QStringLiteral("arquivo"));
    parser.addOption(porta);
    parser.addOption(intervalo);
    parser.addOption(comandos);
    // Prints the help or reports an unknown option and ends the process by itself, so the code
    // below sees only options that parsed.
    parser.process(app);

    bool ok = false;
    // toUInt() refuses a negative number or text. The upper limit matters because of the later
    // cast to quint16: 65536 would wrap to 0 and silently ask for a free port.
    const uint numeroPorta = parser.value(porta).toUInt(&ok);
    if (!ok || numeroPorta > 65535)
        falhar(QStringLiteral("porta inválida: %1").arg(parser.value(porta)), 2);
    const double segundos = parser.value(intervalo).toDouble(&ok);
    // Below a tenth of a second the changes would only flood the devices.
    if (!ok || !std::isfinite(segundos) || segundos < 0 || (segundos > 0 && segundos < 0.1))
        falhar(QStringLiteral("intervalo inválido: %1").arg(parser.value(intervalo)), 2);
    // An unset variable gives an empty array, and trimming makes one with only blanks count as
    // missing too. It also drops a line break left at the end of the key, which would keep it from
    // matching the header.
    const QByteArray chave = qgetenv("TAVRIK_CLOUD_KEY").trimmed();
    if (chave.isEmpty())
        falhar(QStringLiteral("defina TAVRIK_CLOUD_KEY com a chave da API (a mesma do Tavrik)."),
               2);

    // The pair must exist before the handlers are installed, since they write to it. A signal that
    // arrives during the rest of the setup waits as a byte in the socket until the event loop
    // runs.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sinais) != 0)
        falhar(QStringLiteral("não foi possível preparar o tratamento de sinais."), 1);
    QSocketNotifier notificador(sinais[1], QSocketNotifier::Read);
    QObject::connect(&notificador, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, aoReceberSinal);
    std::signal(SIGTERM, aoReceberSinal);

    // Declared before both simulators, which keep a pointer to it, so that it is destroyed after
    // them.
    CloudTestServer servidor(chave, kCnpj, quint16(numeroPorta));
    if (!servidor.isListening())
        falhar(numeroPorta == 0
                   ? QStringLiteral("não foi possível escutar em 127.0.0.1.")
                   : QStringLiteral("não foi possível escutar em 127.0.0.1:%1 (porta em uso?).")
                         .arg(numeroPorta),
               1);
    servidor.setIdVinculacao(kPontoImpressao, kVinculacao);
    servidor.setIdVinculacao(kBar, kVinculacao);
    CloudOrderSimulator simulador(&servidor, kPontoImpressao,
                                  QRandomGenerator::global()->generate());
    simulador.setEstacaoBar(kBar);
    simulador.carregarDemonstracao();
    // The bar only makes what the orders bring it: its drinks move on, and finished ones leave.
    CloudOrderSimulator bar(&servidor, kBar, QRandomGenerator::global()->generate());

    // Asks the server for the port instead of printing the option, which may have been 0. Nothing
    // may be written to stdout before this line.
    escrever(QString::number(servidor.port()));
    escrever(QStringLiteral("Ponto de venda em nuvem simulado: API em %1, hub em %2.")
                 .arg(servidor.apiRoot(), servidor.hubUrl()));
    escrever(QStringLiteral("Empresa %1, ponto de impressão %2, vinculação %3: %4 pedidos abertos "
                            "(%5 com bebidas também no bar, ponto %6).")
                 .arg(kCnpj, kPontoImpressao, kVinculacao)
                 .arg(servidor.pedidos(kPontoImpressao).size())
                 .arg(servidor.pedidos(kBar).size())
                 .arg(kBar));
    // Shown with a decimal comma, although the option is read with a point: 2.5 prints as "2,5".
    escrever(segundos > 0
                 ? QStringLiteral("Uma mudança a cada %1 s (Ctrl+C encerra).")
                       .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(segundos))
                 : QStringLiteral("Pedidos parados (Ctrl+C encerra)."));

    QObject::connect(&servidor, &CloudTestServer::hubClientConnected, &app,
                     [](const QString &grupo) {
                         registrar(QStringLiteral("Dispositivo conectado ao hub (%1).").arg(grupo));
                     });
    QObject::connect(
        &servidor, &CloudTestServer::hubClientDisconnected, &app, [](const QString &grupo) {
            registrar(QStringLiteral("Dispositivo desconectado do hub (%1).").arg(grupo));
        });
    QObject::connect(&servidor, &CloudTestServer::changedByClient, &app, [](const QString &resumo) {
        registrar(QStringLiteral("O Tavrik alterou: %1.").arg(resumo));
    });
    QObject::connect(&simulador, &CloudOrderSimulator::alteracao, &app, &registrar);
    // Declared after `bar`, which its callback uses by reference, so the ticker is destroyed
    // first.
    std::unique_ptr<ClockTicker> passoBar;
    if (segundos > 0) {
        const auto intervalo = std::chrono::milliseconds(qint64(std::llround(segundos * 1000)));
        simulador.iniciar(intervalo);
        // Multiplies before dividing, in whole milliseconds: the default 4000 gives 6000. Written
        // as 3 / 2 first, the factor would be 1 and both stations would step together.
        passoBar = Clock::instance()->every(intervalo * 3 / 2);
        QObject::connect(passoBar.get(), &ClockTicker::tick, &app, [&bar] {
            // A finished order is removed only on a tick when no item could be moved on, so each
            // tick makes at most one change.
            QString feito = bar.avancarItem();
            if (feito.isEmpty())
                feito = bar.removerPedidoFinalizado();
            if (!feito.isEmpty())
                registrar(QStringLiteral("Bar: ") + feito);
        });
    }

    // Open for writing too, so that the pipe never reads as ended between two writers.
    std::unique_ptr<QSocketNotifier> leitorComandos;
    // Outlives each callback because a command may arrive in pieces: after "novo\nque" the first
    // command runs and "que" stays here until "da\n" completes it.
    QByteArray pendente;
    if (parser.isSet(comandos)) {
        // O_NONBLOCK lets the read loop below stop when the pipe is empty; a blocking read would
        // freeze the server and the simulators, which share this thread.
        const int fd = ::open(QFile::encodeName(parser.value(comandos)).constData(),
                              O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            falhar(QStringLiteral("não foi possível abrir %1.").arg(parser.value(comandos)), 2);
        leitorComandos = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        // `fd` is captured by value because it is local to this block and gone by the time the
        // event loop calls back.
        QObject::connect(leitorComandos.get(), &QSocketNotifier::activated, &app, [&, fd] {
            char bloco[512];
            ssize_t lidos = 0;
            while ((lidos = ::read(fd, bloco, sizeof bloco)) > 0)
                pendente.append(bloco, lidos);
            qsizetype fim = 0;
            while ((fim = pendente.indexOf('\n')) >= 0) {
                // Decoded only once the line is whole, so a UTF-8 character split between two
                // reads is not damaged.
                const QString linha = QString::fromUtf8(pendente.left(fim));
                pendente.remove(0, fim + 1);
                const QString feito = comando(linha, servidor, simulador);
                // A blank line does nothing and is not logged.
                if (!feito.isEmpty())
                    registrar(feito);
            }
        });
        escrever(QStringLiteral("Comandos lidos de %1 (%2).")
                     .arg(parser.value(comandos), ajudaComandos));
    }

    // A signal ends the loop through quit(), so Ctrl+C gives exit code 0 and the objects above are
    // destroyed normally.
    const int codigo = app.exec();
    escrever(QStringLiteral("Simulação encerrada."));
    return codigo;
}
