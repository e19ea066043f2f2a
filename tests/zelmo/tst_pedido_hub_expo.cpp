#include "app/modules/pedido/controllers/alterador_status_pedido.h"
#include "app/modules/pedido/hubs/pedido_hub_expo.h"
#include "app/modules/pedido/hubs/pedido_hub_zelmo.h"
#include "app/shared/api/zelmo_cloud_api.h"
#include "cloud_test_server.h"
#include "flow_fakes.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"

#include <QJsonDocument>
#include <QTest>

namespace {
const QByteArray chave = QByteArray(64, 'b');
const QString cnpj = QStringLiteral("11222333000181");

// An order object as the cloud sends it; `itens`: (externalId, status).
QJsonObject pedidoJson(const QString &externalId, const QString &identificador,
                       const QList<std::pair<QString, int>> &itens) {
    QJsonArray lista;
    for (const auto &[id, status] : itens)
        lista.append(QJsonObject{{u"descricao"_qs, u"Item "_qs + id},
                                 {u"quantidade"_qs, 1},
                                 {u"externalId"_qs, id},
                                 {u"status"_qs, status},
                                 {u"dataHoraPedido"_qs, u"2024-03-05T12:00:00"_qs},
                                 {u"codigoPedido"_qs, u"A"_qs},
                                 {u"numeroCasasDecimais"_qs, 0},
                                 {u"tipo"_qs, 1}, // normal
                                 {u"complementos"_qs, QJsonArray()},
                                 {u"sabores"_qs, QJsonArray()}});
    return {{u"externalId"_qs, externalId},
            {u"identificador"_qs, identificador},
            {u"numeroAtendimento"_qs, 1},
            {u"tipo"_qs, 1}, // mesa
            {u"itens"_qs, lista}};
}

QStringList itensDe(const PedidoEntity &pedido) {
    QStringList itens;
    for (const ItemPedidoEntity &item : pedido.itens)
        itens << item.externalId + u'@' + item.idPontoImpressao;
    return itens;
}

// "station:status" of each order-status write, in order.
QStringList escritasProducao(const CloudTestServer &server) {
    QStringList escritas;
    for (const RecordedRequest &r : server.requestsTo(u"/api/v1/Tavrik/alterarStatusProducao"_qs)) {
        const QJsonObject corpo = QJsonDocument::fromJson(r.body).object();
        escritas << corpo.value(u"idPontoImpressao"_qs).toString() + u':' +
                        QString::number(corpo.value(u"status"_qs).toInt());
    }
    return escritas;
}
} // namespace

// The expo view's cloud source: one read and one hub group per listed station, merged by order
// key, each write sent to the stations it concerns, against our stand-in of the cloud service.
class TstPedidoHubExpo : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedWorkingDir> m_dir;
    std::unique_ptr<ScopedEnv> m_chave;
    std::unique_ptr<ScopedEnv> m_api;
    std::unique_ptr<CloudTestServer> m_server;
    std::shared_ptr<FakeVinculacaoService> m_vinculacoes;
    std::unique_ptr<PedidoHubExpo> m_hub;

    VinculacaoEntity vinculacao() const {
        VinculacaoEntity v;
        v.idPontoImpressao = u"1"_qs;
        v.dadosAplicativo.cpfCnpj = u"11.222.333/0001-81"_qs;
        v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
        v.dadosAplicativo.aplicativo = AplicativoEnum::zelmo;
        return v;
    }

private slots:
    void init() {
        m_dir = std::make_unique<ScopedWorkingDir>();
        m_server = std::make_unique<CloudTestServer>(chave, cnpj);
        QVERIFY(m_server->isListening());
        m_chave = std::make_unique<ScopedEnv>("TAVRIK_CLOUD_KEY", chave);
        m_api = std::make_unique<ScopedEnv>("TAVRIK_CLOUD_API_URL", m_server->apiRoot().toUtf8());
        AppSettings::reload();
        ZelmoCloudApi::esquecerRaizApiLocal();
        m_vinculacoes = std::make_shared<FakeVinculacaoService>();
        m_vinculacoes->armazenada = vinculacao();
        // Order 7 is made at both stations, order 8 at station 4 only.
        m_server->setPedidos(u"3"_qs, {pedidoJson(u"7"_qs, u"Mesa 7"_qs, {{u"c1"_qs, 1}})});
        m_server->setPedidos(u"4"_qs, {pedidoJson(u"7"_qs, u"Mesa 7"_qs, {{u"b1"_qs, 2}}),
                                       pedidoJson(u"8"_qs, u"Mesa 8"_qs, {{u"b8"_qs, 0}})});
        std::vector<PedidoHubExpo::Parte> partes;
        for (const QString &estacao : {u"3"_qs, u"4"_qs}) {
            m_server->setIdVinculacao(estacao, u"7"_qs);
            auto api = std::make_shared<ZelmoCloudApi>(m_vinculacoes);
            partes.push_back({{estacao, PedidoHubExpo::nomePadrao(estacao)},
                              std::make_shared<PedidoHubZelmo>(m_vinculacoes, api, estacao)});
        }
        m_hub = std::make_unique<PedidoHubExpo>(std::move(partes));
    }
    void cleanup() {
        if (m_hub)
            await(m_hub->dispose());
        m_hub.reset();
        m_server.reset();
        m_api.reset();
        m_chave.reset();
        AppSettings::reload();
        m_dir.reset();
    }

    // One read per station, merged by order; each station's hub group joined; a change at one
    // station comes merged, a removal at one leaves the other's part.
    void readsAndListensPerStation() {
        const QList<PedidoEntity> pedidos = await(m_hub->getAll(vinculacao()));
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(itensDe(pedidos[0]), (QStringList{u"c1@3"_qs, u"b1@4"_qs}));
        QCOMPARE(pedidos[0].itens.first().nomePontoImpressao, u"Estação 3"_qs);
        QCOMPARE(itensDe(pedidos[1]), QStringList{u"b8@4"_qs});
        QCOMPARE(m_server->requestsTo(u"/api/v1/Tavrik/3"_qs).size(), 1);
        QCOMPARE(m_server->requestsTo(u"/api/v1/Tavrik/4"_qs).size(), 1);

        // The spies' context ends with this test, before the source (the fixture's) reports again.
        QObject escopo;
        QList<QList<PedidoEntity>> alterados;
        QList<std::pair<QString, QString>> removidos;
        connect(m_hub.get(), &PedidoHub::pedidosAlterados, &escopo,
                [&](const QList<PedidoEntity> &p) { alterados << p; });
        connect(m_hub.get(), &PedidoHub::pedidoRemovido, &escopo,
                [&](const QString &id, const QString &codigo) {
                    removidos.append({id, codigo});
                });
        QList<StatusConexaoEnum::Value> status;
        connect(m_hub.get(), &PedidoHub::statusConexaoChanged, &escopo,
                [&](StatusConexaoEnum::Value s) { status << s; });
        await(m_hub->monitorarPedidos(vinculacao()));
        // A station not started yet is not a lost one.
        QVERIFY(!status.contains(StatusConexaoEnum::desconectado));
        QCOMPARE(status.last(), StatusConexaoEnum::conectado);
        QCOMPARE(m_hub->statusConexao(), StatusConexaoEnum::conectado);
        QCOMPARE(m_server->openConnections(m_server->grupo(u"3"_qs)), 1);
        QCOMPARE(m_server->openConnections(m_server->grupo(u"4"_qs)), 1);

        m_server->publicarPedido(u"4"_qs,
                                 pedidoJson(u"7"_qs, u"Mesa 7"_qs, {{u"b1"_qs, 2}, {u"b2"_qs, 0}}));
        QTRY_COMPARE(alterados.size(), 1);
        QCOMPARE(itensDe(alterados[0].first()), (QStringList{u"c1@3"_qs, u"b1@4"_qs, u"b2@4"_qs}));

        // The stand-in removes order 7 at the first station holding it, station 3.
        QVERIFY(m_server->removerPedido(u"7"_qs));
        QTRY_COMPARE(alterados.size(), 2);
        QCOMPARE(itensDe(alterados[1].first()), (QStringList{u"b1@4"_qs, u"b2@4"_qs}));
        QVERIFY(removidos.isEmpty());
        QVERIFY(m_server->removerPedido(u"7"_qs));
        QTRY_COMPARE(removidos.size(), 1);
        QCOMPARE(removidos[0], std::pair(u"7"_qs, u"A"_qs));

        // One station's hub gone for good: the whole source is disconnected.
        m_server->sendClose(m_server->grupo(u"3"_qs), u"fim"_qs, false);
        QTRY_COMPARE(m_hub->statusConexao(), StatusConexaoEnum::desconectado);
    }

    // A change that comes while the stations are read is sent again after the read, merged with
    // what the read brought, so that the read's result at the board does not undo it.
    void changesDuringAReadAreSentAgain() {
        await(m_hub->monitorarPedidos(vinculacao()));
        QObject escopo;
        QList<QList<PedidoEntity>> alterados;
        connect(m_hub.get(), &PedidoHub::pedidosAlterados, &escopo,
                [&](const QList<PedidoEntity> &p) { alterados << p; });
        m_server->setDelay(CloudTestServer::Endpoint::Pedidos, std::chrono::milliseconds(300));
        QCoro::Task<QList<PedidoEntity>> leitura = m_hub->getAll(vinculacao());
        m_server->publicarPedido(u"4"_qs,
                                 pedidoJson(u"7"_qs, u"Mesa 7"_qs, {{u"b1"_qs, 2}, {u"b2"_qs, 0}}));
        QTRY_COMPARE(alterados.size(), 1);
        const QList<PedidoEntity> lidos = await(std::move(leitura));
        QCOMPARE(alterados.size(), 2);
        QCOMPARE(alterados[1].size(), 1);
        QCOMPARE(itensDe(alterados[1][0]), (QStringList{u"c1@3"_qs, u"b1@4"_qs, u"b2@4"_qs}));
        QCOMPARE(itensDe(lidos[0]), itensDe(alterados[1][0]));
    }

    // An order's write goes to every station that holds a part of it, with that station's id
    // (not the pairing's); an item write to each item's station.
    void writesPerStation() {
        await(m_hub->getAll(vinculacao()));
        await(m_hub->alterarStatusProducao(u"A"_qs, std::nullopt, u"7"_qs, u"1"_qs,
                                           StatusPedidoEnum::finalizado));
        QCOMPARE(escritasProducao(*m_server), (QStringList{u"3:2"_qs, u"4:2"_qs}));
        await(m_hub->alterarStatusProducao(u"A"_qs, std::nullopt, u"8"_qs, u"1"_qs,
                                           StatusPedidoEnum::emAndamento));
        QCOMPARE(escritasProducao(*m_server).last(), u"4:1"_qs);
        QCOMPARE(escritasProducao(*m_server).size(), 3);

        const QList<PedidoEntity> pedidos = await(m_hub->getAll(vinculacao()));
        await(m_hub->alterarStatusItens(std::nullopt, pedidos[0].itens + pedidos[1].itens,
                                        StatusPedidoEnum::emAndamento));
        QStringList porEstacao;
        for (const RecordedRequest &r :
             m_server->requestsTo(u"/api/v1/Tavrik/AlterarStatusItens"_qs))
            porEstacao << QString::fromUtf8(
                QJsonDocument(QJsonDocument::fromJson(r.body).object().value(u"itens"_qs).toArray())
                    .toJson(QJsonDocument::Compact));
        QCOMPARE(porEstacao, (QStringList{uR"(["c1"])"_qs, uR"(["b1","b8"])"_qs}));
        // Every item is back in preparation at its own station.
        QCOMPARE(m_server->pedidos(u"3"_qs)[0].toObject()[u"itens"_qs][0][u"status"_qs].toInt(), 1);
        QCOMPARE(m_server->pedidos(u"4"_qs)[1].toObject()[u"itens"_qs][0][u"status"_qs].toInt(), 1);
    }

    // A write that fails fails the press: alone with the station's own message, else naming the
    // stations where it failed.
    void failedWrites() {
        await(m_hub->getAll(vinculacao()));
        m_server->setFailure(CloudTestServer::Endpoint::StatusProducao, 500, u"Erro interno."_qs,
                             {u"Banco indisponível."_qs});
        const auto falha = [this](const QString &externalId) {
            try {
                await(m_hub->alterarStatusProducao(u"A"_qs, std::nullopt, externalId, u"1"_qs,
                                                   StatusPedidoEnum::finalizado));
            } catch (const std::exception &) {
                return AlteradorStatusPedido::falhaDe(std::current_exception()).mensagem;
            }
            return QString();
        };
        const QString sozinha = falha(u"8"_qs);
        QVERIFY(!sozinha.isEmpty());
        QVERIFY(!sozinha.contains(u"Estação"_qs));
        QCOMPARE(falha(u"7"_qs), u"Não foi possível gravar em Estação 3, Estação 4: "_qs + sozinha);
        QCOMPARE(falha(u"9"_qs), u"Este pedido foi removido do ponto de venda."_qs);
    }
};

QTEST_MAIN(TstPedidoHubExpo)
#include "tst_pedido_hub_expo.moc"
