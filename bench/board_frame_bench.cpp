// The real program, on screen, under load: each scenario runs the whole application in this
// process (start-up, board, order source) on its own display (Xvfb, software rendering) against a
// point of sale started by the benchmark, and prints its figures. Run on demand:
//
//   build/bench/board_frame_bench quastel [rounds]   a committed change to the card drawn, against
//                                                   the minimal libpq client (500 open orders)
//   build/bench/board_frame_bench nuvem [rounds]     a hub message to the card drawn, against a
//                                                   bare WebSocket client of the same hub
//   build/bench/board_frame_bench tempestade         1000 changes to 200 services in one second
//   build/bench/board_frame_bench ocioso [seconds]   500 open orders and nothing happening
//   build/bench/board_frame_bench memoria            0, 100, 500, 2000 orders: memory and start
//   build/bench/board_frame_bench resistencia [min]  both simulators churning orders
#include "app/modules/pedido/models/pedidos_filtrados_model.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "cloud_order_simulator.h"
#include "cloud_test_server.h"
#include "simulated_store_pairing.h"
#include "support/diretorio_fonte.h"
#include "support/quadro_medido.h"
#include "support/quastel_bench_server.h"
#include "utils/core/app_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cmath>
#include <thread>

// Runs one scenario per call, picked by the first argument in main. Most scenarios start a
// simulated point of sale, pair a temporary directory through Execucao and hand it a function that
// receives the window, drives changes and prints figures while the application runs in this
// process. Times are differences between agoraNs readings, and a change counts as shown when a
// frame carries a new assinatura for its order. memoria and resistencia instead start this same
// executable again with a "-filho" argument, so that each of their measurements gets a process of
// its own. The exit code is 0 for success and 2 for an unknown scenario.
Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)

using namespace BenchQuastel;
using namespace QuadroMedido;

namespace {
// Base of the service numbers: the loaded orders are taken to start at the next one, so tempestade
// addresses 500001 to 500200.
constexpr int primeiroServico = 500000;
const QByteArray chaveNuvem = "chave-de-medida";
const QString cnpj = QStringLiteral("11222333000181");

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

QString numero(double valor, int casas = 2) {
    return QString::number(valor, 'f', casas);
}

// Pairs the device in a fresh working directory and runs the program there.
struct Execucao {
    // The directory is deleted together with this object, so an Execucao has to stay in scope
    // until rodar has returned.
    QTemporaryDir pasta{QStringLiteral("/tmp/tavrik-quadro-XXXXXX")};
    int argc;
    char **argv;

    // With no porta the pairing gets no host either. The cloud scenarios use this, as they find
    // their server through environment variables instead.
    Execucao(int c, char **v, AplicativoEnum aplicativo, std::optional<QString> porta)
        : argc(c), argv(v) {
        // Qt allows one application object at a time. This one serves the pairing and ends with
        // the constructor, before rodar starts the program.
        QCoreApplication previa(argc, argv);
        storePairing(pasta.path(), aplicativo,
                     porta ? std::optional(QStringLiteral("127.0.0.1")) : std::nullopt, porta);
    }
    // `antes` prepares what `cenario` relies on, such as the cloud server that the scenario
    // dereferences. Scenarios whose server is already running pass an empty function.
    int rodar(std::function<void()> antes, std::function<int(QQuickWindow *)> cenario) {
        return executar(argc, argv, pasta.path(), std::move(antes), std::move(cenario));
    }
};

// The match is exact: a surplus of cards also counts as not ready, so a scenario must ask for the
// very number it loaded.
bool quadroCheio(QQuickWindow *janela, int pedidos) {
    return cartoes(janela) == pedidos;
}

// Waits for the board to hold `pedidos` cards, and for things to calm down.
void aguardarQuadroCheio(QQuickWindow *janela, int pedidos) {
    if (!aguardar([&] { return quadroCheio(janela, pedidos); }, 60000))
        falhar(QStringLiteral("o quadro não chegou a %1 pedidos (tem %2).")
                   .arg(pedidos)
                   .arg(cartoes(janela)));
    esperar(1500);
}

// --- quastel: from an UPDATE committed to the card's new state in a frame --------------------
int cenarioQuastel(QQuickWindow *janela, const QString &porta, int rodadas) {
    aguardarQuadroCheio(janela, 500);
    ClienteMinimo cliente(porta);
    PGconn *escritor = conectar(porta);
    std::vector<double> tela;
    std::vector<double> minimo;
    // Rounds -5 to -1 do all the work of a normal round but are not recorded, which keeps
    // first-time costs out of the figures. Rounds 0 to rodadas - 1 are the ones reported.
    for (int rodada = -5; rodada < rodadas; ++rodada) {
        const QList<PedidoStore *> visiveis = cartoesVisiveis(janela);
        if (visiveis.isEmpty())
            falhar(QStringLiteral("nenhum cartão à vista."));
        // Rotates through the cards in view. With 8 visible, round -5 takes index 5, round 0 index
        // 0 and round 9 index 1. The id is kept rather than the store pointer, because the order
        // is looked up again at each check.
        const QString id = visiveis[std::abs(rodada) % visiveis.size()]->externalId();
        // Builds the condition for aguardarQuadro. The old signature is copied into the returned
        // function, so reassigning the outer `antes` for the second half of the round cannot alter
        // a condition already built. An order missing from the board counts as not changed yet.
        const auto mudou = [&](const QString &antes) {
            return [&janela, id, antes] {
                const PedidoStore *p = pedido(janela, id);
                return p && assinatura(p) != antes;
            };
        };
        // The change through the program, timed to the frame that shows it.
        QString antes = assinatura(pedido(janela, id));
        // The clock starts after executar has returned, so the time of running the statement
        // itself stays out of the figure.
        executar(escritor, mudanca(id.toInt()));
        const qint64 inicio = agoraNs();
        const qint64 quadro = aguardarQuadro(janela, mudou(antes), 10000);
        if (quadro < 0)
            falhar(QStringLiteral("o cartão %1 não mudou em 10 s.").arg(id));
        // The same change through the minimal client; the program then catches up untimed.
        antes = assinatura(pedido(janela, id));
        // The minimal client makes its own change and returns its time in milliseconds. The
        // program receives that change too, so the signature was taken again just before. Without
        // the wait that follows, a late update from here could pass for the next round's change
        // and give a time that is too short.
        const double bruto = cliente.rodada(mudanca(id.toInt()));
        if (aguardarQuadro(janela, mudou(antes), 10000) < 0)
            falhar(QStringLiteral("o cartão %1 não voltou em 10 s.").arg(id));
        if (rodada >= 0) {
            tela.push_back(ms(quadro - inicio));
            minimo.push_back(bruto);
        }
    }
    PQfinish(escritor);
    const Estatistica a = resumir(tela);
    const Estatistica b = resumir(minimo);
    out() << QStringLiteral("500 pedidos abertos, %1 mudanças em cada caminho\n").arg(tela.size());
    out() << QStringLiteral(
                 "do commit ao cartão desenhado: mediana %1 ms, média %2 ms, p90 %3 ms\n")
                 .arg(numero(a.mediana), numero(a.media), numero(a.p90));
    out() << QStringLiteral(
                 "cliente libpq mínimo:          mediana %1 ms, média %2 ms, p90 %3 ms\n")
                 .arg(numero(b.mediana), numero(b.media), numero(b.p90));
    // Both series come from the same rounds on the same server, so the ratio compares like with
    // like: medians of 12 ms and 10 ms give 1.20.
    out() << QStringLiteral("razão tela / cliente: %1 (mediana), %2 (média); meta 1,2\n")
                 .arg(numero(a.mediana / b.mediana), numero(a.media / b.media));
    return 0;
}

// The server is declared before the Execucao and so outlives the program run. It already holds the
// 500 orders when the program starts, which is why no preparation function is passed.
int quastel(int argc, char **argv, int rodadas) {
    Servidor servidor;
    carregarPedidos(servidor.porta(), primeiroServico, 500);
    Execucao execucao(argc, argv, AplicativoEnum::quastel, servidor.porta());
    return execucao.rodar({}, [&](QQuickWindow *janela) {
        return cenarioQuastel(janela, servidor.porta(), rodadas);
    });
}

// --- nuvem: from a hub message sent to the card drawn --------------------------------------
quint16 portaLivre() {
    // Listening without a port number makes the system choose a free one. The probe closes on
    // return, after the number has been read, which releases the port for the hub. The number is
    // needed early because the API address goes into the environment before the server exists.
    QTcpServer sonda;
    sonda.listen(QHostAddress::LocalHost);
    return sonda.serverPort();
}

// A bare client of the hub on a thread of its own: negotiates, opens the WebSocket, answers the
// handshake and notes when each message arrives.
class ClienteBruto {
public:
    // The thread starts in the body, when the atomics that rodar uses are already initialised. The
    // constructor then waits until the hub has answered the handshake, so a caller can publish as
    // soon as it has the object.
    explicit ClienteBruto(quint16 porta) {
        m_thread.reset(QThread::create([this, porta] { rodar(porta); }));
        m_thread->start();
        if (!aguardar([this] { return m_pronto.load(); }, 10000))
            falhar(QStringLiteral("o cliente WebSocket não se conectou ao hub."));
    }
    // The flag is noticed by a timer on the other thread, which checks it every 20 ms and ends the
    // loop there. The wait is needed because that thread still uses these members until rodar
    // returns.
    ~ClienteBruto() {
        m_parar = true;
        m_thread->wait();
    }
    // Zero stands for "nothing arrived yet". Call this before publishing, or the time of the
    // previous message would be taken for the new one.
    void zerar() { m_chegada = 0; }
    qint64 chegada() const { return m_chegada; }

private:
    // The network objects are all created here, on the stack, so that they belong to this thread
    // and are served by its local event loop. Arrival times therefore don't depend on how busy the
    // board's thread is.
    void rodar(quint16 porta) {
        const QString raiz = QStringLiteral("http://127.0.0.1:%1").arg(porta);
        const auto cabecalhos = [](QNetworkRequest &pedido) {
            pedido.setRawHeader("Chave", chaveNuvem);
            pedido.setRawHeader("CPFCNPJ", cnpj.toLatin1());
            pedido.setRawHeader("userId", "group_" + cnpj.toLatin1() + "_1");
        };
        QNetworkAccessManager rede;
        QNetworkRequest negociar(
            QUrl(raiz + QStringLiteral("/tavrik/negotiate?negotiateVersion=1")));
        cabecalhos(negociar);
        negociar.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
        QNetworkReply *resposta = rede.post(negociar, QByteArray());
        // The same loop is used twice: first until the negotiation reply is complete, then to keep
        // the WebSocket running until the destructor asks for the end.
        QEventLoop loop;
        QObject::connect(resposta, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QString token = QJsonDocument::fromJson(resposta->readAll())
                                  .object()
                                  .value(QStringLiteral("connectionToken"))
                                  .toString();
        delete resposta;
        QWebSocket socket;
        // The hub expects the protocol choice as the first message, and the 0x1e character marks
        // the end of a record. Without it the handshake would not be complete.
        QObject::connect(&socket, &QWebSocket::connected, &socket, [&socket] {
            socket.sendTextMessage(QStringLiteral("{\"protocol\":\"json\",\"version\":1}\x1e"));
        });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &texto) {
                             // Type 1 is a call from the hub, which is how an order change
                             // arrives, and its time is noted. Other messages, the handshake
                             // answer first among them, mark the client as ready. A later call
                             // overwrites the time of an earlier one.
                             if (texto.contains(QStringLiteral("\"type\":1")))
                                 m_chegada = agoraNs();
                             else
                                 m_pronto = true;
                         });
        QNetworkRequest abrir(
            QUrl(QStringLiteral("ws://127.0.0.1:%1/tavrik?id=%2").arg(porta).arg(token)));
        cabecalhos(abrir);
        socket.open(abrir);
        // The destructor runs on another thread and just sets a flag, so this loop has to look at
        // it from time to time.
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &loop, [&] {
            if (m_parar)
                loop.quit();
        });
        vigia.start(20);
        loop.exec();
    }

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_pronto{false};
    std::atomic<bool> m_parar{false};
    std::atomic<qint64> m_chegada{0};
};

// Turns a demonstration order into a distinct open one. For index 12 the order becomes "m12" and
// its items "m12-0", "m12-1" and so on, so copies of one model don't collide. The items are reset
// to status 0 with no finishing time and not deleted, so that the order counts as open whatever
// state the model was in.
QJsonObject comoPedido(QJsonObject modelo, int indice) {
    const QString id = QStringLiteral("m%1").arg(indice);
    modelo.insert(QStringLiteral("externalId"), id);
    modelo.insert(QStringLiteral("identificador"), id);
    QJsonArray itens;
    int posicao = 0;
    for (QJsonValueRef valor : modelo.value(QStringLiteral("itens")).toArray()) {
        QJsonObject item = valor.toObject();
        item.insert(QStringLiteral("externalId"), QStringLiteral("%1-%2").arg(id).arg(posicao++));
        item.insert(QStringLiteral("status"), 0);
        item.insert(QStringLiteral("dataHoraFinalizadoPreparo"), QJsonValue::Null);
        item.insert(QStringLiteral("deletado"), false);
        itens.append(item);
    }
    modelo.insert(QStringLiteral("itens"), itens);
    return modelo;
}

// The server is declared out here because both functions passed to rodar use it: the first creates
// it and fills it, the second publishes through it. The environment variables are set before
// either runs.
int nuvem(int argc, char **argv, int rodadas) {
    const quint16 porta = portaLivre();
    qputenv("TAVRIK_CLOUD_KEY", chaveNuvem);
    qputenv("TAVRIK_CLOUD_API_URL", QStringLiteral("http://127.0.0.1:%1/api").arg(porta).toUtf8());
    Execucao execucao(argc, argv, AplicativoEnum::zelmo, std::nullopt);
    std::unique_ptr<CloudTestServer> servidor;
    const auto antes = [&] {
        AppSettings::reload();
        servidor = std::make_unique<CloudTestServer>(chaveNuvem, cnpj, porta);
        // This simulator only supplies the demonstration orders and is gone when `antes` ends, so
        // it makes no changes of its own during the measurement.
        CloudOrderSimulator simulador(servidor.get(), QStringLiteral("1"), 7);
        simulador.carregarDemonstracao();
        const QJsonArray demonstracao = servidor->pedidos(QStringLiteral("1"));
        QJsonArray pedidos;
        // Repeats the demonstration orders until there are 500. If there were 12 of them, index 13
        // would copy the second and name it "m13".
        for (int i = 0; i < 500; ++i)
            pedidos.append(comoPedido(demonstracao[i % demonstracao.size()].toObject(), i));
        servidor->setPedidos(QStringLiteral("1"), pedidos);
    };
    const int codigo = execucao.rodar(antes, [&](QQuickWindow *janela) {
        aguardarQuadroCheio(janela, 500);
        // The program's connection is awaited before the bare client is created, so the one
        // connection counted here is the program's.
        if (!servidor->waitForOpenConnections(1, QString(), 10000))
            falhar(QStringLiteral("o programa não se conectou ao hub."));
        ClienteBruto bruto(porta);
        std::vector<double> tela;
        std::vector<double> websocket;
        std::vector<double> desenho;
        for (int rodada = -5; rodada < rodadas; ++rodada) {
            const QList<PedidoStore *> visiveis = cartoesVisiveis(janela);
            const QString id = visiveis[std::abs(rodada) % visiveis.size()]->externalId();
            const QString antes = assinatura(pedido(janela, id));
            // Starts from the server's current copy and flips the first item between 0 and 1. Each
            // round on an order thus differs from its last state, and repeated rounds alternate
            // instead of running out of states.
            QJsonObject mudado = servidor->pedido(id);
            QJsonArray itens = mudado.value(QStringLiteral("itens")).toArray();
            QJsonObject primeiro = itens[0].toObject();
            primeiro.insert(QStringLiteral("status"),
                            1 - primeiro.value(QStringLiteral("status")).toInt());
            itens[0] = primeiro;
            mudado.insert(QStringLiteral("itens"), itens);
            bruto.zerar();
            // Here the clock starts before the publication, unlike in the quastel scenario, so the
            // time of sending is part of both the board's figure and the bare client's.
            const qint64 inicio = agoraNs();
            servidor->publicarPedido(QStringLiteral("1"), mudado);
            qint64 comecoDoQuadro = 0;
            const qint64 quadro = aguardarQuadro(
                janela,
                [&] {
                    const PedidoStore *p = pedido(janela, id);
                    return p && assinatura(p) != antes;
                },
                10000, &comecoDoQuadro);
            // The frame is awaited first. By then the bare client usually has its message, and the
            // second wait covers the rounds in which it is the slower one. Both times must exist
            // before the round is recorded.
            if (quadro < 0 || !aguardar([&] { return bruto.chegada() != 0; }, 10000))
                falhar(QStringLiteral("a mudança do pedido %1 não chegou.").arg(id));
            if (rodada >= 0) {
                tela.push_back(ms(quadro - inicio));
                websocket.push_back(ms(bruto.chegada() - inicio));
                desenho.push_back(ms(quadro - comecoDoQuadro));
            }
            esperar(20);
        }
        const Estatistica a = resumir(tela);
        const Estatistica b = resumir(websocket);
        // The difference is taken within each round and then summarised. This is not the
        // difference of the two medians: 8, 10 and 20 ms against 5, 9 and 10 ms have medians 1 ms
        // apart, but the differences 3, 1 and 10 have a median of 3 ms.
        std::vector<double> diferencas;
        for (size_t i = 0; i < tela.size(); ++i)
            diferencas.push_back(tela[i] - websocket[i]);
        const Estatistica d = resumir(diferencas);
        out() << QStringLiteral("500 pedidos abertos, %1 mensagens do hub\n").arg(tela.size());
        out() << QStringLiteral("do envio ao cartão desenhado:   mediana %1 ms, p90 %2 ms\n")
                     .arg(numero(a.mediana), numero(a.p90));
        out() << QStringLiteral("do envio ao WebSocket simples:  mediana %1 ms, p90 %2 ms\n")
                     .arg(numero(b.mediana), numero(b.p90));
        out() << QStringLiteral("a mais que o WebSocket: mediana %1 ms, p90 %2 ms; meta < 5 ms\n")
                     .arg(numero(d.mediana), numero(d.p90));
        out() << QStringLiteral("dos quais o quadro (polimento, sincronia, desenho, envio): "
                                "mediana %1 ms\n")
                     .arg(numero(resumir(desenho).mediana));
        return 0;
    });
    servidor.reset();
    return codigo;
}

// --- tempestade: 1000 changes to 200 services within one second ------------------------------
int tempestade(int argc, char **argv) {
    Servidor servidor;
    const QString porta = servidor.porta();
    carregarPedidos(porta, primeiroServico, 500);
    Execucao execucao(argc, argv, AplicativoEnum::quastel, porta);
    return execucao.rodar({}, [&](QQuickWindow *janela) {
        aguardarQuadroCheio(janela, 500);
        // Scans of this table stand for the board's reads. The server's counter is cumulative, so
        // the figure is the difference between a reading now and one after the storm. The coalesce
        // turns a missing count into 0, as for a table without indexes.
        const QString leiturasSql = QStringLiteral(
            "SELECT coalesce(seq_scan, 0) + coalesce(idx_scan, 0) FROM pg_stat_user_tables "
            "WHERE relname = 'ponto_impressao'");
        const qint64 leiturasAntes = valor(porta, leiturasSql).toLongLong();
        // The cards before the storm: an order that keeps its card must keep the same one.
        QList<std::pair<QPointer<PedidoStore>, QPointer<QQuickItem>>> cartoesAntes;
        for (const auto &[pedidoAntes, cartao] : cartoesCriados(janela))
            cartoesAntes.append({pedidoAntes, cartao});

        // Frames asked for without pause, so that any stall of the event loop shows.
        std::vector<qint64> quadros;
        bool medindo = true;
        // The direct connection notes the time in the thread that emits the signal, without the
        // delay of a queued call. Each frame asks for the next, so the chain needs one update to
        // start it and stops once `medindo` is false.
        const QMetaObject::Connection ligacao = QObject::connect(
            janela, &QQuickWindow::frameSwapped, janela,
            [&] {
                if (!medindo)
                    return;
                quadros.push_back(agoraNs());
                janela->update();
            },
            Qt::DirectConnection);
        janela->update();

        std::atomic<bool> fim{false};
        std::atomic<int> conexoesMaximas{0};
        // What the storm leaves in the database, read by the writer once it is done, off the loop
        // being measured.
        QString banco;
        std::atomic<qint64> fimEscrita{0};
        std::thread escritor([&] {
            PGconn *conn = conectar(porta);
            const qint64 inicio = agoraNs();
            for (int i = 0; i < 1000; ++i) {
                // Change i waits until i milliseconds after the start, so change 250 goes out at
                // 250 ms or later. Since the wait is measured from the start and not from the
                // previous change, a slow statement is made up for by the next ones.
                while (agoraNs() - inicio < qint64(i) * 1000000)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                // As 7 and 200 share no factor, each run of 200 changes touches every service
                // once, in scattered order: 500001, 500008, 500015 and so on. The 1000 changes
                // give each service five.
                executar(conn, mudanca(primeiroServico + 1 + (i * 7) % 200));
            }
            PQfinish(conn);
            // Taken before the query below, so that reading the final state is not counted as
            // writing time.
            fimEscrita = agoraNs();
            // Produces text such as "500001:011,500002:12": services in ascending order, each with
            // its item statuses sorted and joined. igualAoBanco compares it as a whole, so this
            // must keep the same form as assinatura and the same separators.
            banco = valor(
                porta, QStringLiteral("SELECT string_agg(id_atendimento || ':' || s, ',' ORDER BY "
                                      "id_atendimento) FROM (SELECT id_atendimento, "
                                      "string_agg(status_producao_kds::text, '' ORDER BY "
                                      "status_producao_kds) AS s FROM atendimento_item WHERE "
                                      "id_atendimento BETWEEN %1 AND %2 GROUP BY id_atendimento) x")
                           .arg(primeiroServico + 1)
                           .arg(primeiroServico + 200));
            // Set last, so that whoever sees it true finds `banco` and `fimEscrita` complete.
            fim = true;
        });
        std::atomic<bool> pararObservador{false};
        std::thread observador([&] {
            PGconn *conn = conectar(porta);
            while (!pararObservador) {
                PGresult *res = PQexec(conn, "SELECT count(*) FROM pg_stat_activity WHERE "
                                             "application_name = 'Tavrik'");
                const int agora = PQntuples(res) ? std::atoi(PQgetvalue(res, 0, 0)) : 0;
                PQclear(res);
                // Just this thread writes the maximum, so reading and storing it in two steps
                // loses nothing. Samples are about 20 ms apart, hence a shorter peak can be
                // missed, and the report says "máximo visto".
                conexoesMaximas = std::max(conexoesMaximas.load(), agora);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            PQfinish(conn);
        });
        const qint64 inicio = agoraNs();
        // Waiting this way keeps the event loop running, so the board goes on receiving and
        // drawing. Joining the writer straight away would block this thread for the whole storm.
        aguardar([&] { return fim.load(); }, 30000);
        escritor.join();

        // Reads the model instead of the cards, so services scrolled out of view are compared too.
        // A service missing from the model gives "500001:" with nothing after it, which differs
        // from the database's text, and so does a missing model.
        const auto igualAoBanco = [&] {
            QHash<QString, QString> assinaturas;
            const PedidosFiltradosModel *m = modelo(janela);
            for (int linha = 0; m && linha < m->count(); ++linha)
                if (const PedidoStore *p = m->get(linha))
                    assinaturas.insert(p->externalId(), assinatura(p));
            QStringList quadro;
            for (int s = primeiroServico + 1; s <= primeiroServico + 200; ++s)
                quadro << QStringLiteral("%1:%2").arg(s).arg(assinaturas.value(QString::number(s)));
            return quadro.join(u',') == banco;
        };
        qint64 assentou = -1;
        // Checks up to 600 times with 50 ms between checks, about 30 s in all. The settling time
        // is therefore known to within about 50 ms, and -1 remains if the board does not catch up.
        for (int vez = 0; vez < 600 && assentou < 0; ++vez) {
            if (igualAoBanco())
                assentou = agoraNs();
            else
                esperar(50);
        }
        medindo = false;
        QObject::disconnect(ligacao);
        int mantidos = 0, refeitos = 0;
        const QList<std::pair<PedidoStore *, QQuickItem *>> cartoesDepois = cartoesCriados(janela);
        for (const auto &[pedidoAntes, cartao] : std::as_const(cartoesAntes)) {
            const auto agora =
                std::find_if(cartoesDepois.cbegin(), cartoesDepois.cend(),
                             [&](const auto &par) { return par.first == pedidoAntes.data(); });
            if (!pedidoAntes || agora == cartoesDepois.cend())
                continue; // the order left, or its card is out of the list's reach
            // A card that was destroyed has a null pointer here and counts as rebuilt, even if the
            // new one looks the same. Only the same object still showing the same order counts as
            // kept.
            if (cartao && agora->second == cartao.data())
                ++mantidos;
            else
                ++refeitos;
        }
        // The observer is stopped after the board has settled, so connections opened while
        // catching up are in the maximum too.
        pararObservador = true;
        observador.join();
        esperar(1500); // the statistics of closed connections reach the server
        const qint64 leituras = valor(porta, leiturasSql).toLongLong() - leiturasAntes;

        std::vector<double> intervalos;
        qint64 vagos = 0;
        for (size_t i = 1; i < quadros.size(); ++i) {
            // Frames after the board has settled are left out, as they would dilute the storm's
            // intervals. If it did not settle, all frames count.
            if (quadros[i] > assentou && assentou > 0)
                break;
            const double intervalo = ms(quadros[i] - quadros[i - 1]);
            intervalos.push_back(intervalo);
            // Counts the whole 60 Hz periods that fit in the interval: 40 ms adds 2 and 12 ms adds
            // 0.
            vagos += qint64(std::floor(intervalo / 16.667));
        }
        const Estatistica q = resumir(intervalos);
        out() << QStringLiteral("1000 mudanças em 200 atendimentos, escritas em %1 ms\n")
                     .arg(numero(ms(fimEscrita.load() - inicio), 0));
        out() << QStringLiteral("quadro igual ao banco: %1\n")
                     .arg(assentou > 0 ? QStringLiteral("sim, %1 ms depois da última mudança")
                                             .arg(numero(ms(assentou - fimEscrita.load()), 0))
                                       : QStringLiteral("NÃO, em 30 s"));
        out() << QStringLiteral("leituras feitas: %1 (de 1000 notificações); conexões do quadro "
                                "ao banco (escutas incluídas), máximo visto: %2\n")
                     .arg(leituras)
                     .arg(conexoesMaximas.load());
        out() << QStringLiteral("quadros: %1; intervalo mediana %2 ms, p99 %3 ms (meta < 16 ms); "
                                "quadros perdidos (a 60 Hz): %4\n")
                     .arg(intervalos.size())
                     .arg(numero(q.mediana), numero(q.p99))
                     .arg(vagos);
        out() << QStringLiteral("cartões de pedidos que já tinham um: %1 os mesmos, %2 construídos "
                                "de novo (meta 0)\n")
                     .arg(mantidos)
                     .arg(refeitos);
        // The exit code depends only on the board matching the database. The frame, read and card
        // targets are printed for the reader and don't fail the run.
        return assentou > 0 ? 0 : 1;
    });
}

// --- ocioso: 500 open orders, nothing happening ---------------------------------------------
int ocioso(int argc, char **argv, int segundos) {
    Servidor servidor;
    carregarPedidos(servidor.porta(), primeiroServico, 500);
    Execucao execucao(argc, argv, AplicativoEnum::quastel, servidor.porta());
    return execucao.rodar({}, [&](QQuickWindow *janela) {
        aguardarQuadroCheio(janela, 500);
        // Start-up work gets five more seconds to finish, so that it is not charged to the idle
        // period.
        esperar(5000);
        int quadros = 0;
        QObject::connect(
            janela, &QQuickWindow::frameSwapped, janela, [&] { ++quadros; }, Qt::DirectConnection);
        const double cpu0 = cpuSegundos();
        const qint64 despertares0 = despertares();
        const qint64 rss0 = rssKiB();
        const qint64 inicio = agoraNs();
        esperar(segundos * 1000);
        // Uses the time that really passed, since the wait can overrun. With 0.3 s of processor
        // time over 60 s, the next line gives 0.5 %.
        const double duracao = ms(agoraNs() - inicio) / 1000;
        const double cpu = (cpuSegundos() - cpu0) / duracao * 100;
        out() << QStringLiteral("500 pedidos abertos, %1 s sem mudanças\n").arg(numero(duracao, 0));
        out() << QStringLiteral("CPU: %1 % de um núcleo (meta < 1 %)\n").arg(numero(cpu));
        out() << QStringLiteral("despertares por segundo: %1; quadros por segundo: %2\n")
                     .arg(numero(double(despertares() - despertares0) / duracao, 1),
                          numero(quadros / duracao, 2));
        out() << QStringLiteral("memória residente: %1 MiB no início, %2 MiB no fim\n")
                     .arg(numero(rss0 / 1024.0, 1), numero(rssKiB() / 1024.0, 1));
        return 0;
    });
}

// --- memoria: resident memory and start with 0, 100, 500 and 2000 open orders ----------------
int memoriaFilho(int argc, char **argv, int pedidos, const QString &pasta) {
    return executar(argc, argv, pasta, {}, [&](QQuickWindow *janela) {
        const auto carregado = [&] {
            // Without orders a count of zero cards would already be true before the board had
            // loaded, so the visible "semPedidos" item is awaited instead.
            if (pedidos > 0)
                return quadroCheio(janela, pedidos);
            const QQuickItem *vazio = item(janela, QStringLiteral("semPedidos"));
            return vazio && vazio->isVisible();
        };
        // The splash screen holds for a fixed moment first: the board's own part starts when its
        // list exists.
        const qint64 aberto = aguardarQuadro(
            janela, [&] { return quadro(janela) != nullptr; }, 60000);
        const qint64 povoado = aguardarQuadro(janela, carregado, 60000);
        // Memory is read three seconds after the board is full, while the frame times were noted
        // before this pause and are not affected by it.
        esperar(3000);
        // The times are raw agoraNs readings, not durations. The parent subtracts its own reading
        // from them, so that clock has to be common to both processes. Changing the order or
        // number of fields means changing memoria as well.
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(primeiroQuadro()),
                    static_cast<long long>(povoado), static_cast<long long>(rssKiB()),
                    static_cast<long long>(aberto));
        std::fflush(stdout);
        return povoado > 0 ? 0 : 1;
    });
}

int memoria(int argc, char **argv) {
    Servidor servidor;
    // Paired once, so that each start measured is only the program's.
    QTemporaryDir pasta(QStringLiteral("/tmp/tavrik-quadro-XXXXXX"));
    {
        QCoreApplication previa(argc, argv);
        storePairing(pasta.path(), AplicativoEnum::quastel, QStringLiteral("127.0.0.1"),
                     servidor.porta());
    }
    out() << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg(QStringLiteral("pedidos"), 8)
                 .arg(QStringLiteral("memória"), 12)
                 .arg(QStringLiteral("1º quadro"), 12)
                 .arg(QStringLiteral("quadro cheio"), 14)
                 .arg(QStringLiteral("desde a abertura do quadro"), 28);
    for (const int pedidos : {0, 100, 500, 2000}) {
        // The same server serves the four sizes. After each call exactly `pedidos` orders must be
        // open, because the child waits for that precise number of cards.
        carregarPedidos(servidor.porta(), primeiroServico, pedidos);
        QProcess filho;
        // The child's error messages go straight to the terminal, while its standard output is
        // kept for parsing.
        filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Read before the child is started, so the reported times include creating the process and
        // loading the program.
        const qint64 inicio = agoraNs();
        filho.start(QString::fromLocal8Bit(argv[0]),
                    {QStringLiteral("memoria-filho"), QString::number(pedidos), pasta.path()});
        if (!filho.waitForFinished(120000) || filho.exitCode() != 0)
            falhar(QStringLiteral("a medida com %1 pedidos falhou.").arg(pedidos));
        const QStringList campos =
            QString::fromUtf8(filho.readAllStandardOutput()).trimmed().split(u' ');
        if (campos.size() < 4)
            falhar(QStringLiteral("a medida com %1 pedidos não deu números.").arg(pedidos));
        // Field 0 is the first frame, 1 the full board, 2 the memory in KiB and 3 the moment the
        // board's list exists. 153600 KiB prints as 150.0 MiB. The last column subtracts field 3
        // from field 1, which takes the splash screen out.
        out()
            << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(pedidos, 8)
                   .arg(QStringLiteral("%1 MiB").arg(numero(campos[2].toDouble() / 1024, 1)), 12)
                   .arg(QStringLiteral("%1 ms").arg(numero(ms(campos[0].toLongLong() - inicio), 0)),
                        12)
                   .arg(QStringLiteral("%1 ms").arg(numero(ms(campos[1].toLongLong() - inicio), 0)),
                        14)
                   .arg(QStringLiteral("%1 ms").arg(
                            numero(ms(campos[1].toLongLong() - campos[3].toLongLong()), 0)),
                        28);
        out().flush();
    }
    out() << QStringLiteral("metas: < 150 MiB com 500 pedidos; 1º quadro < 300 ms; quadro com "
                            "500 pedidos < 1 s (a abertura espera 1,8 s fixos antes do quadro)\n");
    return 0;
}

// --- resistencia: the simulators churning orders; what is left after the orders go -----------
struct Amostra {
    int vivosAntes = 0;
    int vivosDepois = 0;
    qint64 rssInicio = 0;
    qint64 rssFim = 0;
    int mudancas = 0;
};

int informar(const QString &fonte, const Amostra &a) {
    const double crescimento = 100.0 * double(a.rssFim - a.rssInicio) / double(a.rssInicio);
    out() << QStringLiteral("%1: %2 mudanças; pedidos vivos %3 antes, %4 depois que os pedidos "
                            "saíram; memória com o quadro vazio %5 → %6 MiB (%7 %, meta < 5 %)\n")
                 .arg(fonte)
                 .arg(a.mudancas)
                 .arg(a.vivosAntes)
                 .arg(a.vivosDepois)
                 .arg(numero(a.rssInicio / 1024.0, 1), numero(a.rssFim / 1024.0, 1),
                      numero(crescimento, 1));
    // Only the count of live stores decides the result, and it must equal the starting count.
    // Memory growth is printed but does not fail the run.
    return a.vivosDepois == a.vivosAntes ? 0 : 1;
}

// Waits for an empty board and for the cards' objects to be let go. A dropped store can outlive
// its card for a while (it goes with a deferred delete, which the nested loops of this harness
// hold back): it is given 20 s more, so only a store that something keeps is counted.
int vivosComQuadroVazio(QQuickWindow *janela, int esperados) {
    if (!aguardar([&] { return cartoes(janela) == 0; }, 60000))
        falhar(QStringLiteral("o quadro não esvaziou."));
    esperar(2000);
    // The condition also does work: each check delivers the pending deferred deletes before
    // counting. Reaching the 20 s limit is not an error here, as the count returned then tells the
    // caller how many stores remain.
    aguardar(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return PedidoStore::instancias() <= esperados;
        },
        20000);
    return PedidoStore::instancias();
}

// How a point of sale is churned: its simulator started and stopped, every order taken away.
struct Agitacao {
    std::function<void()> iniciar;
    std::function<void()> parar;
    std::function<void()> esvaziar;
};

// A quarter of the time to warm up, then the rest; memory compared on an empty board after each.
Amostra agitar(QQuickWindow *janela, int segundos, const Agitacao &agitacao) {
    Amostra amostra;
    amostra.vivosAntes = vivosComQuadroVazio(janela, PedidoStore::instancias());
    // The parts are thousandths of the total, and seconds times thousandths give the milliseconds
    // that esperar takes: 900 s become 225 s and 675 s. The first pass sets the starting memory,
    // so caches filled while warming up don't count as growth.
    for (const int parte : {250, 750}) {
        agitacao.iniciar();
        esperar(segundos * parte);
        // The source is stopped before the orders are removed. Otherwise new orders could keep
        // arriving and the board might not empty.
        agitacao.parar();
        agitacao.esvaziar();
        // Both passes store their count here, so the one reported is from the end of the longer
        // pass.
        amostra.vivosDepois = vivosComQuadroVazio(janela, amostra.vivosAntes);
        (parte == 250 ? amostra.rssInicio : amostra.rssFim) = rssKiB();
    }
    return amostra;
}

int resistenciaQuastel(int argc, char **argv, int segundos) {
    Servidor servidor;
    const QString porta = servidor.porta();
    // The program starts on an empty board, which agitar needs for its first count of live stores.
    carregarPedidos(porta, primeiroServico, 0);
    PGconn *conn = conectar(porta);
    Execucao execucao(argc, argv, AplicativoEnum::quastel, porta);
    Amostra amostra;
    QProcess simulador;
    int mudancas = 0;
    const Agitacao agitacao{
        .iniciar =
            [&] {
                simulador.start(QString::fromUtf8(diretorioFonte) +
                                    QLatin1String("/scripts/quastel_simulator"),
                                {servidor.pasta(), QStringLiteral("0.3")});
            },
        .parar =
            [&] {
                // The process is ended first, so that its output is complete when read and the
                // same QProcess can be started again for the second pass. Each line it printed
                // counts as one change, added up over both passes.
                simulador.terminate();
                simulador.waitForFinished(10000);
                mudancas += int(QString::fromUtf8(simulador.readAllStandardOutput()).count(u'\n'));
            },
        .esvaziar =
            [&] {
                // Marks the unfinished items as finished, which takes their orders off the board
                // without deleting rows. The condition leaves items that were already finished
                // untouched.
                executar(conn, QStringLiteral("UPDATE atendimento_item SET status_producao_kds = "
                                              "2, data_hora_finalizado_preparo_kds = "
                                              "localtimestamp WHERE status_producao_kds <> 2"));
            },
    };
    const int codigo = execucao.rodar({}, [&](QQuickWindow *janela) {
        amostra = agitar(janela, segundos, agitacao);
        return 0;
    });
    PQfinish(conn);
    amostra.mudancas = mudancas;
    // An error code from the program takes precedence. The figures are reported only when it ended
    // normally.
    return codigo ? codigo : informar(QStringLiteral("banco local"), amostra);
}

int resistenciaNuvem(int argc, char **argv, int segundos) {
    const quint16 porta = portaLivre();
    qputenv("TAVRIK_CLOUD_KEY", chaveNuvem);
    qputenv("TAVRIK_CLOUD_API_URL", QStringLiteral("http://127.0.0.1:%1/api").arg(porta).toUtf8());
    Execucao execucao(argc, argv, AplicativoEnum::zelmo, std::nullopt);
    std::unique_ptr<CloudTestServer> servidor;
    std::unique_ptr<CloudOrderSimulator> simulador;
    int mudancas = 0;
    // These functions capture the two pointers by reference while both are still null. They are
    // called from agitar, after the preparation function below has created the objects.
    const Agitacao agitacao{
        .iniciar = [&] { simulador->iniciar(std::chrono::milliseconds(150)); },
        .parar = [&] { simulador->parar(); },
        .esvaziar =
            [&] {
                for (const QJsonValue &p : servidor->pedidos(QStringLiteral("1")))
                    servidor->removerPedido(
                        p.toObject().value(QStringLiteral("externalId")).toString());
            },
    };
    Amostra amostra;
    const int codigo = execucao.rodar(
        [&] {
            AppSettings::reload();
            servidor = std::make_unique<CloudTestServer>(chaveNuvem, cnpj, porta);
            simulador =
                std::make_unique<CloudOrderSimulator>(servidor.get(), QStringLiteral("1"), 11);
            QObject::connect(simulador.get(), &CloudOrderSimulator::alteracao, simulador.get(),
                             [&] { ++mudancas; });
        },
        [&](QQuickWindow *janela) {
            amostra = agitar(janela, segundos, agitacao);
            return 0;
        });
    // The simulator holds a plain pointer to the server, so it has to go first.
    simulador.reset();
    servidor.reset();
    amostra.mudancas = mudancas;
    return codigo ? codigo : informar(QStringLiteral("nuvem"), amostra);
}

// The total time is shared between the two sources: 30 minutes become 900 s for each. Separate
// processes keep the memory and live stores of one source out of the other's figures.
int resistencia(const QString &programa, int minutos) {
    int codigo = 0;
    for (const QString &fonte : {QStringLiteral("quastel"), QStringLiteral("nuvem")}) {
        QProcess filho;
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(programa,
                    {QStringLiteral("resistencia-filho"), fonte, QString::number(minutos * 30)});
        // There is no time limit. The exit status is checked as well because the exit code means
        // nothing after a crash. A failure is remembered, but the next source still runs.
        if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit ||
            filho.exitCode() != 0)
            codigo = 1;
    }
    return codigo;
}

// A missing argument gives the default. Text that is not a number converts to 0 and is raised to
// 1, as are zero and negative values.
int argumento(int argc, char **argv, int indice, int padrao) {
    return argc > indice ? std::max(1, QString::fromLocal8Bit(argv[indice]).toInt()) : padrao;
}
} // namespace

int main(int argc, char *argv[]) {
    const QString cenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString programa = QString::fromLocal8Bit(argv[0]);
    prepararTela();
    // The program's own start-up reads the arguments too: it gets only the name.
    int argcPrograma = 1;
    if (cenario == QStringLiteral("quastel"))
        return quastel(argcPrograma, argv, argumento(argc, argv, 2, 60));
    if (cenario == QStringLiteral("nuvem"))
        return nuvem(argcPrograma, argv, argumento(argc, argv, 2, 60));
    if (cenario == QStringLiteral("tempestade"))
        return tempestade(argcPrograma, argv);
    if (cenario == QStringLiteral("ocioso"))
        return ocioso(argcPrograma, argv, argumento(argc, argv, 2, 60));
    if (cenario == QStringLiteral("memoria"))
        return memoria(argcPrograma, argv);
    // Internal form used by memoria, with the number of orders and the paired directory. With
    // fewer arguments it falls through to the usage message.
    if (cenario == QStringLiteral("memoria-filho") && argc > 3)
        return memoriaFilho(argcPrograma, argv, QString::fromLocal8Bit(argv[2]).toInt(),
                            QString::fromLocal8Bit(argv[3]));
    if (cenario == QStringLiteral("resistencia"))
        return resistencia(programa, argumento(argc, argv, 2, 30));
    // Internal form used by resistencia, with the source and its share of the time in seconds. A
    // source other than "quastel" runs the cloud variant.
    if (cenario == QStringLiteral("resistencia-filho") && argc > 3) {
        const int segundos = QString::fromLocal8Bit(argv[3]).toInt();
        return QString::fromLocal8Bit(argv[2]) == QStringLiteral("quastel")
                   ? resistenciaQuastel(argcPrograma, argv, segundos)
                   : resistenciaNuvem(argcPrograma, argv, segundos);
    }
    std::fprintf(stderr, "uso: board_frame_bench quastel|nuvem|tempestade|ocioso|memoria|"
                         "resistencia [número]\n");
    return 2;
}
