#include "app/modules/pedido/hubs/pedido_hub_quastel.h"
#include "fake_clock.h"
#include "test_utils.h"
#include "utils/core/app_exception.h"
#include "utils/core/app_settings.h"
#include "utils/core/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <ctime>

// The on-premises order source against the stand-in point-of-sale database that scripts/test
// starts (tests/quastel/seed.sql says what each service is for). Each case starts from the seed.
// What a source signalled, in order, until this goes.
class Escuta : public QObject {
public:
    explicit Escuta(PedidoHub *hub) {
        connect(hub, &PedidoHub::statusConexaoChanged, this,
                [this](StatusConexaoEnum::Value s) { status << s; });
        connect(hub, &PedidoHub::pedidosAlterados, this, [this](const QList<PedidoEntity> &p) {
            alterados << p;
            servicos << p.first().externalId;
            for (const PedidoEntity &pedido : p)
                ultimos.insert(pedido.externalId, pedido);
        });
        connect(hub, &PedidoHub::pedidoRemovido, this,
                [this](const QString &id, const QString &codigo) {
                    removidos << (codigo.isEmpty() ? id : id + u'/' + codigo);
                    servicos << id;
                });
        connect(hub, &PedidoHub::desvinculado, this, [this] { ++desvinculos; });
    }

    QList<StatusConexaoEnum::Value> status;
    QList<QList<PedidoEntity>> alterados;
    // "service" for the whole service, "service/code" for one batch.
    QStringList removidos;
    // The service of each change or removal.
    QStringList servicos;
    // Each service's latest record.
    QHash<QString, PedidoEntity> ultimos;
    int desvinculos = 0;
};

class TstPedidoHubQuastel : public QObject {
    Q_OBJECT

    ScopedWorkingDir m_dir; // error logs
    QString m_porta;
    QString m_cluster;
    std::unique_ptr<PedidoHubQuastel> m_hub;

    QuastelDatabase::LerEndereco endereco() const {
        return [porta = m_porta]() -> QCoro::Task<QuastelDatabase::Endereco> {
            co_return QuastelDatabase::Endereco{u"127.0.0.1"_qs, porta};
        };
    }
    VinculacaoEntity vinculacao(const QString &idVinculacao = u"7"_qs) const {
        VinculacaoEntity v;
        v.idPontoImpressao = u"1"_qs;
        v.dadosAplicativo.idVinculacaoAplicativo = idVinculacao;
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
    QList<PedidoEntity> pedidos() const { return await(m_hub->getAll(vinculacao())); }
    static const PedidoEntity *pedido(const QList<PedidoEntity> &lista, const QString &id,
                                      const QString &codigo = u"1"_qs) {
        const auto it = std::find_if(lista.begin(), lista.end(), [&](const PedidoEntity &p) {
            return p.externalId == id && p.codigoPedido == codigo;
        });
        return it == lista.end() ? nullptr : &*it;
    }
    static QStringList descricoes(const QList<ComplementoItemEntity> &complementos) {
        QStringList result;
        for (const ComplementoItemEntity &c : complementos)
            result << c.descricao;
        result.sort();
        return result;
    }
    // Everything the error logs hold.
    static QString log() {
        QString texto;
        for (const QFileInfo &arquivo : QDir(u"logs"_qs).entryInfoList({u"log_*"_qs})) {
            QFile f(arquivo.filePath());
            if (f.open(QIODevice::ReadOnly))
                texto += QString::fromUtf8(f.readAll());
        }
        return texto;
    }
    static QString falha(QCoro::Task<> task) {
        try {
            await(std::move(task));
        } catch (const std::exception &) {
            return errorText(std::current_exception());
        }
        return {};
    }
    int conexoesAbertas() const {
        return valor(u"SELECT count(*) FROM pg_stat_activity WHERE application_name = 'Tavrik' "
                     "AND pid <> pg_backend_pid()"_qs)
            .toInt();
    }

    // Keys of the records, "service/code", in list order.
    static QStringList chaves(const QList<PedidoEntity> &lista) {
        QStringList result;
        for (const PedidoEntity &p : lista)
            result << p.externalId + u'/' + p.codigoPedido;
        return result;
    }
    // The records of `servicos` as "service/code item@station ...", a composite with its parts'
    // ids in brackets, in list order.
    static QStringList porEstacao(const QList<PedidoEntity> &lista, const QStringList &servicos) {
        QStringList result;
        for (const PedidoEntity &p : lista) {
            if (!servicos.contains(p.externalId))
                continue;
            QString linha = p.externalId + u'/' + p.codigoPedido;
            for (const ItemPedidoEntity &item : p.itens) {
                linha += u' ' + item.externalId + u'@' + item.nomePontoImpressao;
                QStringList partes;
                for (const SaborItemEntity &sabor : item.sabores)
                    partes << sabor.idItem;
                if (!partes.isEmpty())
                    linha += u'(' + partes.join(u',') + u')';
            }
            result << linha;
        }
        return result;
    }
    // "1,2" or "all", as expo_stations is written.
    static void expo(PedidoHubQuastel &hub, const QString &estacoes) {
        if (estacoes == u"all")
            hub.setExpo({}, true);
        else
            hub.setExpo(estacoes.split(u','), false);
    }
    // Statuses of the item rows of `servico`: the ids finished, in id order.
    QStringList finalizados(const QString &servico) const {
        QStringList ids;
        QuastelDatabase db(endereco());
        for (const QVariantMap &row : await(db.rawQuery(
                 u"SELECT id_atendimento_item AS id FROM atendimento_item WHERE id_atendimento = "
                 "@servico AND status_producao_kds = 2 ORDER BY id_atendimento_item"_qs,
                 {{u"servico"_qs, servico}})))
            ids << row.value(u"id"_qs).toString();
        return ids;
    }

private slots:
    void initTestCase() {
        m_porta = qEnvironmentVariable("TAVRIK_QUASTEL_DB_PORT");
        m_cluster = qEnvironmentVariable("TAVRIK_QUASTEL_DB_DIR");
        if (m_porta.isEmpty() || m_cluster.isEmpty())
            QSKIP("Sem servidor PostgreSQL de teste: rode pelo scripts/test.");
        AppSettings::reload();
    }

    void init() {
        QProcess reset;
        reset.start(u"bash"_qs, {fonteDoTeste("/scripts/quastel_db"), u"reset"_qs, m_cluster});
        QVERIFY(reset.waitForFinished(60000));
        QVERIFY2(reset.exitCode() == 0, reset.readAllStandardError().constData());
        m_hub = std::make_unique<PedidoHubQuastel>(std::make_unique<QuastelDatabase>(endereco()));
    }
    void cleanup() {
        if (m_hub)
            await(m_hub->dispose());
        m_hub.reset();
    }

    // One record per service and order code, sorted by their first item; the kinds and numbers
    // as the services were opened.
    void readsTheStationsOrders() {
        const QList<PedidoEntity> lista = pedidos();
        QStringList ordem;
        for (const PedidoEntity &p : lista)
            ordem << p.externalId + u'/' + p.codigoPedido;
        QCOMPARE(ordem,
                 (QStringList{u"101/1"_qs, u"102/1"_qs, u"103/1"_qs, u"104/1"_qs, u"105/1"_qs,
                              u"106/1"_qs, u"102/2"_qs, u"107/1"_qs, u"108/1"_qs, u"110/1"_qs}));
        const QList<std::tuple<QString, QString, TipoPedidoEnum>> tipos{
            {u"101"_qs, u"12"_qs, TipoPedidoEnum::mesa},
            {u"102"_qs, u"34"_qs, TipoPedidoEnum::comanda},
            {u"103"_qs, u"57"_qs, TipoPedidoEnum::atendimentoAvulso},
            // A walk-in service without a number shows what the statement chose: its id.
            {u"104"_qs, u"104"_qs, TipoPedidoEnum::atendimentoAvulso},
            {u"105"_qs, u"58"_qs, TipoPedidoEnum::deliveryEntrega},
            {u"106"_qs, u"59"_qs, TipoPedidoEnum::deliveryRetirada},
            {u"107"_qs, u"60"_qs, TipoPedidoEnum::deliveryConsumirLocal},
            {u"108"_qs, u"61"_qs, TipoPedidoEnum::deliveryRetirada},
        };
        for (const auto &[id, identificador, tipo] : tipos) {
            const PedidoEntity *p = pedido(lista, id);
            QVERIFY2(p, qPrintable(id));
            QCOMPARE(p->identificador, identificador);
            QCOMPARE(p->tipoPedido, tipo);
        }
        const PedidoEntity *mesa = pedido(lista, u"101"_qs);
        QCOMPARE(mesa->atendente, std::optional(u"Ana Souza"_qs));
        QVERIFY(mesa->observacao.has_value());
        QCOMPARE(pedido(lista, u"104"_qs)->numeroAtendimento, std::nullopt);
        QCOMPARE(pedido(lista, u"103"_qs)->numeroAtendimento, std::optional(57));
        // Two order codes of one service are two records.
        QCOMPARE(pedido(lista, u"102"_qs, u"2"_qs)->itens.size(), 2);
        QCOMPARE(pedido(lista, u"102"_qs, u"2"_qs)->itens[1].deletado, true);
    }

    // Single items stand together before the composites; a multi-flavour item holds its
    // flavours, each of quantity 1 with its own add-ons; add-ons are never repeated.
    void itemsFlavoursAndAddOns() {
        // A second add-on on the pizza multiplies its flavours' option rows in the join.
        sql(u"INSERT INTO atendimento_item_opcao_produto_item (id_atendimento_item_misto, "
            "descricao) VALUES (10151, 'Massa fina')"_qs);
        const PedidoEntity *mesa = nullptr;
        const QList<PedidoEntity> lista = pedidos();
        mesa = pedido(lista, u"101"_qs);
        QVERIFY(mesa);
        QCOMPARE(mesa->itens.size(), 3);
        const ItemPedidoEntity &burguer = mesa->itens[0];
        QCOMPARE(burguer.externalId, u"10101"_qs);
        QCOMPARE(burguer.quantidade, 2.0);
        QCOMPARE(burguer.tipoItem, TipoItemEnum::normal);
        QCOMPARE(descricoes(burguer.complementos),
                 (QStringList{u"Bacon extra"_qs, u"Queijo extra"_qs}));
        QCOMPARE(burguer.complementos.first().idItemPedido, u"10101"_qs);
        QCOMPARE(mesa->itens[1].externalId, u"10104"_qs);
        QCOMPARE(mesa->itens[1].status, StatusPedidoEnum::emAndamento);

        const ItemPedidoEntity &pizza = mesa->itens[2];
        QCOMPARE(pizza.externalId, u"10151"_qs);
        QCOMPARE(pizza.tipoItem, TipoItemEnum::multissabor);
        QCOMPARE(pizza.quantidade, 1.0);
        QCOMPARE(pizza.numeroCasasDecimais, 0);
        QCOMPARE(pizza.observacao, std::optional(u"Bem assada"_qs));
        QVERIFY(pizza.imagem.has_value() && !pizza.imagem->bytesImagem->isEmpty());
        QCOMPARE(descricoes(pizza.complementos),
                 (QStringList{u"Borda de catupiry"_qs, u"Massa fina"_qs}));
        QCOMPARE(pizza.complementos.first().idItemPedido, u"10151"_qs);
        QCOMPARE(pizza.sabores.size(), 2);
        QCOMPARE(pizza.sabores[0].idItem, u"10102"_qs);
        QCOMPARE(pizza.sabores[0].idItemMisto, u"10151"_qs);
        QCOMPARE(pizza.sabores[0].quantidade, 1.0);
        QCOMPARE(pizza.sabores[0].tipoItem, TipoItemEnum::multissabor);
        QCOMPARE(descricoes(pizza.sabores[0].complementos), QStringList{u"Cebola extra"_qs});
        QCOMPARE(pizza.sabores[1].idItem, u"10103"_qs);

        // A combo carries no note of its own.
        const ItemPedidoEntity &combo = pedido(lista, u"103"_qs)->itens.first();
        QCOMPARE(combo.tipoItem, TipoItemEnum::combo);
        QCOMPARE(combo.observacao, std::nullopt);
        QCOMPARE(combo.sabores.size(), 2);
        QCOMPARE(pedido(lista, u"102"_qs, u"2"_qs)->itens[0].quantidade, 0.35);
        QCOMPARE(pedido(lista, u"102"_qs, u"2"_qs)->itens[0].numeroCasasDecimais, 3);
    }

    // Note, line break, transfer text; blanks alone give an empty text; nothing gives none.
    void notesAndTransfers() {
        const QList<PedidoEntity> lista = pedidos();
        const PedidoEntity *mesa = pedido(lista, u"110"_qs);
        QVERIFY(mesa);
        QCOMPARE(mesa->itens.size(), 4);
        QVERIFY(mesa->itens[0].observacao->endsWith(u"\nTrasf. da mesa 20"_qs));
        QCOMPARE(mesa->itens[1].observacao, std::optional(u"Trasf. da conta de cliente 50"_qs));
        QCOMPARE(mesa->itens[2].observacao, std::optional(u"Trasf. do pedido 88"_qs));
        QCOMPARE(mesa->itens[3].observacao, std::optional(QString()));
        QCOMPARE(pedido(lista, u"104"_qs)->itens[0].observacao, std::nullopt);
    }

    void stationChecks_data() {
        QTest::addColumn<QString>("idVinculacao");
        QTest::addColumn<QString>("erro");
        QTest::newRow("not paired") << u"nenhum"_qs << u"Exception: Aplicativo não vinculado."_qs;
        QTest::newRow("disabled")
            << u"9"_qs
            << u"Exception: Aplicativo não está habilitado.\nPor favor, habilite o aplicativo no "
               "cadastro de ponto de impressão."_qs;
    }
    void stationChecks() {
        QFETCH(QString, idVinculacao);
        QFETCH(QString, erro);
        QCOMPARE(
            falha([&]() -> QCoro::Task<> { co_await m_hub->getAll(vinculacao(idVinculacao)); }()),
            erro);
    }

    // One row that breaks the rules fails the whole read.
    void badRowFailsTheRead_data() {
        QTest::addColumn<QStringList>("estragar");
        QTest::addColumn<QString>("erro"); // a part of the message
        QTest::newRow("unknown status")
            << QStringList{u"UPDATE atendimento_item SET status_producao_kds = 9 "
                           "WHERE id_atendimento_item = 10501"_qs}
            << u"desconhecido: 9"_qs;
        QTest::newRow("quantity not a number")
            << QStringList{u"ALTER TABLE atendimento_item ALTER COLUMN qtd TYPE text"_qs,
                           u"UPDATE atendimento_item SET qtd = 'dois' "
                           "WHERE id_atendimento_item = 10501"_qs}
            << u"Invalid double"_qs;
        QTest::newRow("quantity NaN") << QStringList{u"UPDATE atendimento_item SET qtd = 'NaN' "
                                                     "WHERE id_atendimento_item = 10501"_qs}
                                      << u"Invalid double"_qs;
        // A 64-bit count must not wrap into a plausible one.
        QTest::newRow("decimal places out of range")
            << QStringList{u"ALTER TABLE prod_unidade ALTER COLUMN numero_casas_decimais TYPE "
                           "bigint"_qs,
                           u"UPDATE prod_unidade SET numero_casas_decimais = 4294967298"_qs}
            << u"Valor fora do intervalo em numero_casas_decimais_produto: 4294967298"_qs;
    }
    void badRowFailsTheRead() {
        QFETCH(QStringList, estragar);
        QFETCH(QString, erro);
        for (const QString &statement : estragar)
            sql(statement);
        const QString mensagem =
            falha([&]() -> QCoro::Task<> { co_await m_hub->getAll(vinculacao()); }());
        QVERIFY2(mensagem.contains(erro), qPrintable(mensagem));
    }

    // The full read takes no SQL from its callers.
    void fullReadTakesNoFilter() {
        QCOMPARE(falha([&]() -> QCoro::Task<> {
                     co_await m_hub->getAll(vinculacao(), u"1 = 1; DROP TABLE atendimento"_qs);
                 }()),
                 u"Exception: Leitura de pedidos com filtro não suportada."_qs);
        QCOMPARE(pedidos().size(), 10);
    }

    // A multi-flavour item routed here by its own product, whose flavours are registered at
    // another station: shown, kept open while unfinished, and finished by the whole-order write.
    void compositeRoutedByItsOwnProduct() {
        sql(u"UPDATE produto SET id_ponto_impressao = 2 WHERE id_produto IN (5, 6)"_qs);
        sql(u"UPDATE atendimento_item SET status_producao_kds = 2, "
            "data_hora_finalizado_preparo_kds = '2024-05-10 12:40:00' "
            "WHERE id_atendimento_item IN (10101, 10104)"_qs);
        const QVariant barAntes = valor(u"SELECT status_producao_kds FROM atendimento_item "
                                        "WHERE id_atendimento_item = 10105"_qs);
        const QList<PedidoEntity> lista = pedidos();
        const PedidoEntity *mesa = pedido(lista, u"101"_qs);
        QVERIFY2(mesa, "the service with only the pizza left is still open here");
        QCOMPARE(mesa->itens.last().externalId, u"10151"_qs);

        await(m_hub->alterarStatusProducao(u"1"_qs, QDateTime::currentDateTime(), u"101"_qs,
                                           u"1"_qs, StatusPedidoEnum::finalizado));
        QCOMPARE(valor(u"SELECT count(*) FROM atendimento_item WHERE id_atendimento_item IN "
                       "(10102, 10103) AND status_producao_kds = 2"_qs)
                     .toInt(),
                 2);
        // The bar's drink of the same service is not this station's.
        QCOMPARE(valor(u"SELECT status_producao_kds FROM atendimento_item "
                       "WHERE id_atendimento_item = 10105"_qs),
                 barAntes);
        QVERIFY(!pedido(pedidos(), u"101"_qs));
    }

    // Item writes reach the flavours' rows, never the composite's; one transaction for all.
    void itemWrites() {
        const QList<PedidoEntity> lista = pedidos();
        const PedidoEntity *mesa = pedido(lista, u"101"_qs);
        QVERIFY(mesa);
        const QList<ItemPedidoEntity> itens{mesa->itens[0], mesa->itens[2]};
        const QDateTime quando(QDate(2024, 5, 10), QTime(13, 0), Qt::LocalTime);
        await(m_hub->alterarStatusItens(quando, itens, StatusPedidoEnum::finalizado));
        const auto rows =
            await(QuastelDatabase(endereco())
                      .rawQuery(u"SELECT id_atendimento_item AS id, status_producao_kds AS s, "
                                "data_hora_finalizado_preparo_kds AS f FROM atendimento_item "
                                "WHERE id_atendimento = 101 ORDER BY id_atendimento_item"_qs));
        QStringList finalizados;
        for (const QVariantMap &row : rows) {
            if (row.value(u"s"_qs).toInt() == 2) {
                finalizados << row.value(u"id"_qs).toString();
                QCOMPARE(row.value(u"f"_qs).toDateTime(), quando);
            }
        }
        QCOMPARE(finalizados, (QStringList{u"10101"_qs, u"10102"_qs, u"10103"_qs}));

        // A write that fails half way leaves nothing written.
        ItemPedidoEntity inexistente = mesa->itens[1];
        inexistente.externalId = u"nao-e-numero"_qs;
        QVERIFY(!falha(m_hub->alterarStatusItens(std::nullopt, {mesa->itens[1], inexistente},
                                                 StatusPedidoEnum::aguardando))
                     .isEmpty());
        QCOMPARE(valor(u"SELECT status_producao_kds FROM atendimento_item "
                       "WHERE id_atendimento_item = 10104"_qs)
                     .toInt(),
                 1);
    }

    // Changes reach the board through the order channel; a batch or a service with nothing left
    // here is removed.
    void orderNotifications() {
        Escuta escuta(m_hub.get());
        QList<StatusConexaoEnum::Value> &status = escuta.status;
        QList<QList<PedidoEntity>> &alterados = escuta.alterados;
        QStringList &removidos = escuta.removidos;
        await(m_hub->monitorarPedidos(vinculacao()));
        QCOMPARE(status, (QList<StatusConexaoEnum::Value>{StatusConexaoEnum::conectando,
                                                          StatusConexaoEnum::conectado}));

        sql(u"UPDATE atendimento_item SET status_producao_kds = 1 WHERE id_atendimento_item = 10202"_qs);
        QTRY_COMPARE(alterados.size(), 1);
        QCOMPARE(alterados[0].size(), 2); // both order codes of service 102
        QCOMPARE(alterados[0][0].externalId, u"102"_qs);

        sql(u"UPDATE atendimento_item SET status_producao_kds = 2, "
            "data_hora_finalizado_preparo_kds = '2024-05-10 13:00:00' WHERE id_atendimento = 104"_qs);
        QTRY_COMPARE(removidos, QStringList{u"104"_qs});

        // Service 102's first batch goes to the bar: it leaves this station, the second stays.
        QCOMPARE(pedidos().size(), 9);
        alterados.clear();
        removidos.clear();
        sql(u"UPDATE atendimento_item SET id_produto = 8 WHERE id_atendimento_item IN (10201, 10202)"_qs);
        QTRY_COMPARE(alterados.size(), 1);
        QCOMPARE(removidos, QStringList{u"102/1"_qs});
        QCOMPARE(alterados[0].size(), 1);
        QCOMPARE(alterados[0][0].codigoPedido, u"2"_qs);
    }

    // A notification that cannot be handled is logged and skipped; a read that fails is logged,
    // the status says so ("Conectando...") and the read is tried again until it succeeds. Either
    // way the listen goes on and later changes arrive.
    void brokenNotifications_data() {
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("conserto");
        QTest::addColumn<QString>("noLog");
        QTest::newRow("payload not JSON")
            << u"SELECT pg_notify('atendimento_modificado_tavrik', 'isto não é json')"_qs
            << QString() << u"isto não é json"_qs;
        QTest::newRow("payload without the service")
            << u"SELECT pg_notify('atendimento_modificado_tavrik', '{\"id\": 104}')"_qs << QString()
            << u"Notificação sem id_atendimento"_qs;
        // A number that is no 64-bit integer names no service (found by fuzzing).
        QTest::newRow("service id beyond any integer")
            << u"SELECT pg_notify('atendimento_modificado_tavrik', '{\"id_atendimento\": 1e300}')"_qs
            << QString() << u"Notificação com id_atendimento inválido"_qs;
        QTest::newRow("service id that is no number")
            << u"SELECT pg_notify('atendimento_modificado_tavrik', '{\"id_atendimento\": \"x1\"}')"_qs
            << QString() << u"Aviso de pedido inválido"_qs;
        QTest::newRow("read of a bad row")
            << u"UPDATE atendimento_item SET status_producao_kds = 9 "
               "WHERE id_atendimento_item = 10401"_qs
            << u"UPDATE atendimento_item SET status_producao_kds = 1 "
               "WHERE id_atendimento_item = 10401"_qs
            << u"desconhecido: 9"_qs;
    }
    void brokenNotifications() {
        QFETCH(QString, causa);
        QFETCH(QString, conserto);
        QFETCH(QString, noLog);
        Escuta escuta(m_hub.get());
        QList<StatusConexaoEnum::Value> &status = escuta.status;
        QList<QList<PedidoEntity>> &alterados = escuta.alterados;
        await(m_hub->monitorarPedidos(vinculacao()));
        sql(causa);
        QTRY_VERIFY2(log().contains(noLog), qPrintable(log().right(400)));
        const bool leituraFalhou = !conserto.isEmpty();
        if (leituraFalhou)
            QTRY_COMPARE(status.last(), StatusConexaoEnum::conectando);
        else
            QCOMPARE(status.last(), StatusConexaoEnum::conectado);
        QVERIFY(alterados.isEmpty());

        sql(leituraFalhou ? conserto
                          : u"UPDATE atendimento_item SET status_producao_kds = 1 "
                            "WHERE id_atendimento_item = 10401"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(alterados.size(), 1, 10000);
        QCOMPARE(alterados[0].first().externalId, u"104"_qs);
        QCOMPARE(alterados[0].first().itens.first().status, StatusPedidoEnum::emAndamento);
        QCOMPARE(status.last(), StatusConexaoEnum::conectado);
        QVERIFY(!status.contains(StatusConexaoEnum::desconectado));
    }

    // A press whose rows changed at the point of sale since the board showed them writes nothing:
    // the cook is told, the transaction rolled back, and the service read again.
    void writesThatNoLongerApplyFail_data() {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("itens"); // the item write, else the whole order's
        QTest::addColumn<QString>("relido");
        QTest::newRow("order cancelled")
            << u"UPDATE atendimento_item SET cancelado = TRUE WHERE id_atendimento = 104"_qs
            << false << u"104"_qs;
        QTest::newRow("order routed elsewhere")
            << u"UPDATE produto SET id_ponto_impressao = 3 WHERE id_produto = 2"_qs << false
            << u"104"_qs;
        QTest::newRow("order's items moved to another service")
            << u"UPDATE atendimento_item SET id_atendimento = 103 WHERE id_atendimento = 104"_qs
            << false << u"104"_qs;
        QTest::newRow("item cancelled")
            << u"UPDATE atendimento_item SET cancelado = TRUE WHERE id_atendimento_item = 10104"_qs
            << true << u"101"_qs;
        QTest::newRow("item deleted")
            << u"DELETE FROM atendimento_item WHERE id_atendimento_item = 10104"_qs << true
            << u"101"_qs;
    }
    void writesThatNoLongerApplyFail() {
        QFETCH(QString, mudanca);
        QFETCH(bool, itens);
        QFETCH(QString, relido);
        // The board shows the orders as they were; the change comes before the listen, so only
        // the failed write makes the source read the service again.
        const QList<PedidoEntity> lista = pedidos();
        sql(mudanca);
        Escuta escuta(m_hub.get());
        const QStringList &lidos = escuta.servicos;
        await(m_hub->monitorarPedidos(vinculacao()));
        const QString antesDaEscrita = valor(u"SELECT string_agg(id_atendimento_item || ':' || "
                                             "status_producao_kds, ',' ORDER BY "
                                             "id_atendimento_item) FROM atendimento_item"_qs)
                                           .toString();
        QString erro;
        if (itens) {
            const PedidoEntity *mesa = pedido(lista, u"101"_qs);
            // The first item is still there, the second changed: neither is written.
            erro = falha(m_hub->alterarStatusItens(std::nullopt, {mesa->itens[0], mesa->itens[1]},
                                                   StatusPedidoEnum::emAndamento));
        } else {
            erro = falha(m_hub->alterarStatusProducao(u"1"_qs, std::nullopt, u"104"_qs, u"1"_qs,
                                                      StatusPedidoEnum::emAndamento));
        }
        QVERIFY2(erro.contains(u"O pedido foi alterado no ponto de venda"_qs), qPrintable(erro));
        QCOMPARE(valor(u"SELECT string_agg(id_atendimento_item || ':' || status_producao_kds, ',' "
                       "ORDER BY id_atendimento_item) FROM atendimento_item"_qs)
                     .toString(),
                 antesDaEscrita);
        QTRY_VERIFY2(lidos.contains(relido), qPrintable(lidos.join(u',')));
    }

    // A press on rows that a terminal of the point of sale holds fails within seconds, with words
    // for the cook, instead of waiting for the terminal.
    void lockedRowsFailQuickly() {
        QuastelDatabase terminal(endereco());
        bool segurando = false;
        QString erro;
        std::function<QCoro::Task<>(QuastelTransacao *)> segurar =
            [&](QuastelTransacao *txn) -> QCoro::Task<> {
            co_await terminal.rawQuery(
                u"SELECT 1 FROM atendimento_item WHERE id_atendimento = 104 FOR UPDATE"_qs, {},
                txn);
            segurando = true;
            erro = falha(m_hub->alterarStatusProducao(u"1"_qs, std::nullopt, u"104"_qs, u"1"_qs,
                                                      StatusPedidoEnum::emAndamento));
        };
        await(terminal.runTx<void>(std::move(segurar)));
        QVERIFY(segurando);
        QVERIFY2(erro.endsWith(u"O pedido está sendo alterado em outro terminal do ponto de venda. "
                               "Tente novamente em instantes."_qs),
                 qPrintable(erro));
    }

    // Presses reach the server in the order they were made, each in its own transaction.
    void writesKeepTheirOrder() {
        QCoro::Task<> primeira = m_hub->alterarStatusProducao(
            u"1"_qs, std::nullopt, u"104"_qs, u"1"_qs, StatusPedidoEnum::emAndamento);
        QCoro::Task<> segunda =
            m_hub->alterarStatusProducao(u"1"_qs, QDateTime::currentDateTime(), u"104"_qs, u"1"_qs,
                                         StatusPedidoEnum::finalizado);
        await(std::move(primeira));
        await(std::move(segunda));
        QCOMPARE(valor(u"SELECT status_producao_kds FROM atendimento_item "
                       "WHERE id_atendimento_item = 10401"_qs)
                     .toInt(),
                 2);
    }

    // Two changes of one service close together: the read started by the first sees the older
    // state and is held back. The second change starts no read of its own while that one runs,
    // but one more after it, so the board ends with the newer state and a burst of changes never
    // has two reads of a service running.
    void changesDuringAReadAreReadAgain() {
        // Reading comanda 34 (service 102) while item 10202 is in preparation waits for the
        // advisory lock 42, which the test holds until the second change has been notified.
        sql(u"ALTER TABLE comanda RENAME TO comanda_base"_qs);
        sql(u"CREATE FUNCTION leitura_retida(id integer) RETURNS boolean LANGUAGE plpgsql STABLE "
            "AS $$ BEGIN IF id = 1 AND EXISTS (SELECT 1 FROM atendimento_item WHERE "
            "id_atendimento_item = 10202 AND status_producao_kds = 1) THEN "
            "PERFORM pg_advisory_lock_shared(42); PERFORM pg_advisory_unlock_shared(42); "
            "END IF; RETURN true; END $$"_qs);
        sql(u"CREATE VIEW comanda AS SELECT * FROM comanda_base WHERE leitura_retida(id_comanda)"_qs);
        QCOMPARE(valor(u"SELECT id_comanda FROM comanda WHERE numero = 34"_qs).toInt(), 1);

        Escuta escuta(m_hub.get());
        QList<QList<PedidoEntity>> &alterados = escuta.alterados;
        await(m_hub->monitorarPedidos(vinculacao()));
        const auto retidas = [this] {
            return valor(u"SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                         "AND NOT granted"_qs)
                .toInt();
        };
        const auto aguardar = [](const std::function<bool()> &pronto) -> QCoro::Task<bool> {
            for (int vez = 0; vez < 1200 && !pronto(); ++vez)
                co_await Clock::instance()->sleep(std::chrono::milliseconds(50));
            co_return pronto();
        };
        bool retida = false;
        bool avisada = false;
        quint64 iniciadasDuranteARetida = 0;
        QuastelDatabase trava(endereco());
        // The lock lives as long as this transaction's connection.
        std::function<QCoro::Task<>(QuastelTransacao *)> segurar =
            [&](QuastelTransacao *txn) -> QCoro::Task<> {
            co_await trava.rawQuery(u"SELECT pg_advisory_lock(42)"_qs, {}, txn);
            sql(u"UPDATE atendimento_item SET status_producao_kds = 1 "
                "WHERE id_atendimento_item = 10202"_qs);
            const std::function<bool()> haRetida = [&] { return retidas() > 0; };
            retida = co_await aguardar(haRetida);
            if (!retida)
                co_return;
            sql(u"UPDATE atendimento_item SET status_producao_kds = 0 "
                "WHERE id_atendimento_item = 10202"_qs);
            const std::function<bool()> haAviso = [&] { return m_hub->leituras().avisos == 2; };
            avisada = co_await aguardar(haAviso);
            iniciadasDuranteARetida = m_hub->leituras().iniciadas;
        };
        await(trava.runTx<void>(std::move(segurar)));
        QVERIFY2(retida, "the first read never reached the lock");
        QVERIFY2(avisada, "the second change was not notified");
        QCOMPARE(iniciadasDuranteARetida, quint64(1));
        QVERIFY(alterados.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(m_hub->leituras().iniciadas, quint64(2), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(alterados.size(), 2, 30000);
        const PedidoEntity *comanda = pedido(alterados.last(), u"102"_qs);
        QVERIFY(comanda);
        QCOMPARE(comanda->itens.last().status, StatusPedidoEnum::aguardando);
    }

    // Changes to many services at once: every service ends as the database holds it, with at
    // most a few reads running together however many notifications arrive.
    void burstOfChanges() {
        constexpr int servicos = 12;
        sql(u"INSERT INTO atendimento (id_atendimento, numero_atendimento, data_hora_abertura) "
            "SELECT 600000 + g, 6000 + g, localtimestamp FROM generate_series(1, %1) AS g"_qs.arg(
                servicos));
        sql(u"INSERT INTO atendimento_item (id_atendimento, id_produto, qtd, codigo_pedido, "
            "status_producao_kds, data_hora_inclusao, id_usuario_atendente) SELECT 600000 + g, "
            "p, 1, '1', 0, localtimestamp, 1 FROM generate_series(1, %1) AS g, "
            "generate_series(1, 3) AS p"_qs.arg(servicos));
        Escuta escuta(m_hub.get());
        const QHash<QString, PedidoEntity> &ultimos = escuta.ultimos;
        await(m_hub->monitorarPedidos(vinculacao()));

        sql(u"UPDATE atendimento_item SET status_producao_kds = 1 WHERE id_atendimento > 600000"_qs);
        sql(u"UPDATE atendimento_item SET status_producao_kds = 0 WHERE id_atendimento > 600000 "
            "AND id_produto = 2"_qs);
        const auto emAndamento = [](const PedidoEntity &p) {
            return std::count_if(p.itens.begin(), p.itens.end(), [](const ItemPedidoEntity &i) {
                return i.status == StatusPedidoEnum::emAndamento;
            });
        };
        const auto comoNoBanco = [&] {
            for (int g = 1; g <= servicos; ++g) {
                const auto it = ultimos.constFind(QString::number(600000 + g));
                if (it == ultimos.constEnd() || it->itens.size() != 3 || emAndamento(*it) != 2)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(comoNoBanco(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(m_hub->leituras().avisos, quint64(2 * servicos), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_hub->leituras().servicosEmLeitura, 0, 30000);
        // Services notified while a read runs are read together afterwards, and the station is
        // checked once per burst, not per read.
        QVERIFY(m_hub->leituras().iniciadas < m_hub->leituras().avisos);
        QVERIFY(m_hub->leituras().conferencias <= m_hub->leituras().iniciadas);
    }

    // The connection of a write dies while the write waits: the cook is told, nothing is
    // written, and the next write goes through.
    void writeCutShort() {
        QuastelDatabase bloqueio(endereco());
        std::optional<QCoro::Task<>> escrita;
        const auto esperando = [this] {
            return valor(u"SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                         "'Tavrik' AND wait_event_type = 'Lock'"_qs)
                .toInt();
        };
        std::function<QCoro::Task<>(QuastelTransacao *)> segurar =
            [&](QuastelTransacao *txn) -> QCoro::Task<> {
            co_await bloqueio.rawQuery(u"SELECT 1 FROM atendimento_item WHERE id_atendimento = 104 "
                                       "FOR UPDATE"_qs,
                                       {}, txn);
            const std::optional<QDateTime> semHora;
            escrita.emplace(m_hub->alterarStatusProducao(u"1"_qs, semHora, u"104"_qs, u"1"_qs,
                                                         StatusPedidoEnum::emAndamento));
            for (int vez = 0; vez < 400 && esperando() == 0; ++vez)
                co_await Clock::instance()->sleep(std::chrono::milliseconds(50));
            sql(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                "application_name = 'Tavrik' AND wait_event_type = 'Lock'"_qs);
        };
        await(bloqueio.runTx<void>(std::move(segurar)));
        QVERIFY(escrita);
        QVERIFY(!falha(std::move(*escrita)).isEmpty());
        QCOMPARE(valor(u"SELECT status_producao_kds FROM atendimento_item "
                       "WHERE id_atendimento_item = 10401"_qs)
                     .toInt(),
                 0);

        await(m_hub->alterarStatusProducao(u"1"_qs, std::nullopt, u"104"_qs, u"1"_qs,
                                           StatusPedidoEnum::emAndamento));
        QCOMPARE(valor(u"SELECT status_producao_kds FROM atendimento_item "
                       "WHERE id_atendimento_item = 10401"_qs)
                     .toInt(),
                 1);
    }

    // A wrong password fails the read and the listen with a message for the cook; once the
    // password is right again, the board's reload connects.
    void wrongPassword() {
        Escuta escuta(m_hub.get());
        const QList<StatusConexaoEnum::Value> &status = escuta.status;
        const auto ouvir = [this] { return m_hub->monitorarPedidos(vinculacao()); };
        {
            ScopedEnv senha("TAVRIK_QUASTEL_DB_PASSWORD", QByteArray("senha-errada"));
            AppSettings::reload();
            const QString leitura =
                falha([&]() -> QCoro::Task<> { co_await m_hub->getAll(vinculacao()); }());
            QVERIFY2(leitura.startsWith(u"Exception: Não foi possível conectar"_qs),
                     qPrintable(leitura));
            QVERIFY(!falha(ouvir()).isEmpty());
        }
        AppSettings::reload();
        QCOMPARE(status, (QList<StatusConexaoEnum::Value>{StatusConexaoEnum::conectando,
                                                          StatusConexaoEnum::desconectado}));
        QCOMPARE(pedidos().size(), 10);
        await(ouvir());
        QCOMPARE(status.last(), StatusConexaoEnum::conectado);
    }

    // The station channel alone, or on the order listen's connection as the board listens.
    void pairingNotifications_data() {
        QTest::addColumn<QString>("update");
        QTest::addColumn<int>("desvinculos");
        QTest::addColumn<bool>("comPedidos");
        QTest::newRow("pairing withdrawn")
            << u"UPDATE ponto_impressao SET tavrik_id_vinculacao = NULL WHERE id_ponto_impressao = 1"_qs
            << 1 << false;
        QTest::newRow("another device")
            << u"UPDATE ponto_impressao SET tavrik_id_vinculacao = '99' WHERE id_ponto_impressao = 1"_qs
            << 1 << false;
        QTest::newRow("this device still")
            << u"UPDATE ponto_impressao SET descricao = 'Cozinha 2' WHERE id_ponto_impressao = 1"_qs
            << 0 << false;
        QTest::newRow("another station")
            << u"UPDATE ponto_impressao SET tavrik_id_vinculacao = NULL WHERE id_ponto_impressao = 2"_qs
            << 0 << false;
        // 1.5 is not station 1.
        QTest::newRow("station id not a whole number")
            << u"SELECT pg_notify('ponto_impressao_modificado_tavrik', "
               "'{\"id_ponto_impressao\": 1.5, \"tavrik_id_vinculacao\": null}')"_qs
            << 0 << false;
        QTest::newRow("pairing withdrawn, beside the order listen")
            << u"UPDATE ponto_impressao SET tavrik_id_vinculacao = NULL WHERE id_ponto_impressao = 1"_qs
            << 1 << true;
    }
    void pairingNotifications() {
        QFETCH(QString, update);
        QFETCH(int, desvinculos);
        QFETCH(bool, comPedidos);
        Escuta escuta(m_hub.get());
        const int &chamadas = escuta.desvinculos;
        if (comPedidos)
            await(m_hub->monitorarPedidos(vinculacao()));
        await(m_hub->monitorarVinculo(vinculacao()));
        sql(update);
        if (desvinculos)
            QTRY_COMPARE(chamadas, desvinculos);
        else
            QTest::qWait(500); // time for a notification that must not count
        QCOMPARE(chamadas, desvinculos);
    }

    // A broken station notification is logged and skipped; the listen goes on.
    void brokenStationNotificationIsSkipped() {
        Escuta escuta(m_hub.get());
        const int &chamadas = escuta.desvinculos;
        await(m_hub->monitorarVinculo(vinculacao()));
        sql(u"SELECT pg_notify('ponto_impressao_modificado_tavrik', 'isto não é json')"_qs);
        sql(u"UPDATE ponto_impressao SET tavrik_id_vinculacao = NULL WHERE id_ponto_impressao = 1"_qs);
        QTRY_COMPARE(chamadas, 1);
        QVERIFY2(log().contains(u"Aviso de ponto de impressão inválido: isto não é json"_qs),
                 qPrintable(log().right(400)));
    }

    void connectionTest() {
        QCOMPARE(await(m_hub->testarConexao(vinculacao())), true);
        sql(u"DELETE FROM dados_empresa"_qs);
        QCOMPARE(await(m_hub->testarConexao(vinculacao())), false);
        VinculacaoEntity semPorta = vinculacao();
        semPorta.dadosAplicativo.porta.reset();
        QCOMPARE(falha([&]() -> QCoro::Task<> { co_await m_hub->testarConexao(semPorta); }()),
                 u"Exception: Informe o servidor e a porta do banco de dados."_qs);
    }

    // The expo view reads the listed active stations: a batch with items at two of them is one
    // record holding both, each item with the station its routing sends it to, and a combo
    // whose parts are made at two stations is one composite at each.
    void expoReadsSeveralStations_data() {
        QTest::addColumn<QString>("estacoes");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("linhas"); // of services 101, 103, 114 and 117
        const QStringList cozinha{u"101/1"_qs, u"102/1"_qs, u"103/1"_qs, u"104/1"_qs, u"105/1"_qs,
                                  u"106/1"_qs, u"102/2"_qs, u"107/1"_qs, u"108/1"_qs, u"110/1"_qs};
        const QStringList linhasCozinha{
            u"101/1 10101@Cozinha 10104@Cozinha 10151@Cozinha(10102,10103)"_qs,
            u"103/1 10351@Cozinha(10301,10302)"_qs};
        const QStringList linhasCozinhaEBar{
            u"114/1 11401@Bar"_qs,
            u"101/1 10101@Cozinha 10104@Cozinha 10105@Bar 10151@Cozinha(10102,10103)"_qs,
            u"103/1 10351@Cozinha(10301,10302) 10351@Bar(10303)"_qs};
        QTest::newRow("kitchen and bar merged")
            << u"1,2"_qs << QString() << QStringList{u"114/1"_qs} + cozinha << linhasCozinhaEBar;
        QTest::newRow("the bar alone")
            << u"2"_qs << QString() << QStringList{u"114/1"_qs, u"101/1"_qs, u"103/1"_qs}
            << QStringList{u"114/1 11401@Bar"_qs, u"101/1 10105@Bar"_qs,
                           u"103/1 10351@Bar(10303)"_qs};
        // Station 3's display is disabled.
        QTest::newRow("a listed station not active")
            << u"1,3"_qs << QString() << cozinha << linhasCozinha;
        QTest::newRow("all: the active stations")
            << u"all"_qs << QString() << QStringList{u"114/1"_qs} + cozinha << linhasCozinhaEBar;
        QTest::newRow("all, with the desserts enabled")
            << u"all"_qs
            << u"UPDATE ponto_impressao SET tavrik_habilitado = NULL WHERE id_ponto_impressao = 3"_qs
            << QStringList{u"114/1"_qs, u"117/1"_qs} + cozinha
            << QStringList{u"114/1 11401@Bar"_qs, u"117/1 11701@Sobremesas"_qs} +
                   linhasCozinhaEBar.mid(1);
    }
    void expoReadsSeveralStations() {
        QFETCH(QString, estacoes);
        QFETCH(QString, preparo);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, linhas);
        if (!preparo.isEmpty())
            sql(preparo);
        expo(*m_hub, estacoes);
        const QList<PedidoEntity> lista = pedidos();
        QCOMPARE(chaves(lista), ordem);
        const QStringList servicos{u"101"_qs, u"103"_qs, u"114"_qs, u"117"_qs};
        QCOMPARE(porEstacao(lista, servicos), linhas);
        for (const PedidoEntity &p : lista) {
            for (const ItemPedidoEntity &item : p.itens)
                QVERIFY(!item.idPontoImpressao.isEmpty());
        }
    }

    // The expo view's whole-order write finishes the batch's live items at every station it
    // reads, each by its own routing, and nothing at another; the paired station passed in
    // does not count.
    void expoWholeOrderWrite_data() {
        QTest::addColumn<QString>("estacoes");
        QTest::addColumn<QString>("servico");
        QTest::addColumn<QStringList>("finalizados");
        QTest::newRow("kitchen and bar")
            << u"1,2"_qs << u"101"_qs
            << QStringList{u"10101"_qs, u"10102"_qs, u"10103"_qs, u"10104"_qs, u"10105"_qs};
        QTest::newRow("the kitchen only")
            << u"1"_qs << u"101"_qs
            << QStringList{u"10101"_qs, u"10102"_qs, u"10103"_qs, u"10104"_qs};
        QTest::newRow("the bar only") << u"2"_qs << u"101"_qs << QStringList{u"10105"_qs};
        QTest::newRow("a combo's parts at two stations")
            << u"all"_qs << u"103"_qs << QStringList{u"10301"_qs, u"10302"_qs, u"10303"_qs};
    }
    void expoWholeOrderWrite() {
        QFETCH(QString, estacoes);
        QFETCH(QString, servico);
        QFETCH(QStringList, finalizados);
        expo(*m_hub, estacoes);
        await(m_hub->alterarStatusProducao(u"1"_qs, QDateTime::currentDateTime(), servico, u"1"_qs,
                                           StatusPedidoEnum::finalizado));
        QCOMPARE(this->finalizados(servico), finalizados);
    }

    // A batch stays while some listed station still has work on it, and changes arrive with
    // each item's station.
    void expoNotifications() {
        expo(*m_hub, u"1,2"_qs);
        Escuta escuta(m_hub.get());
        await(m_hub->monitorarPedidos(vinculacao()));
        sql(u"UPDATE atendimento_item SET status_producao_kds = 2, "
            "data_hora_finalizado_preparo_kds = '2024-05-10 12:40:00' "
            "WHERE id_atendimento = 101 AND id_atendimento_item <> 10105"_qs);
        QTRY_COMPARE(escuta.alterados.size(), 1);
        QCOMPARE(porEstacao(escuta.alterados[0], {u"101"_qs}),
                 QStringList{
                     u"101/1 10101@Cozinha 10104@Cozinha 10105@Bar 10151@Cozinha(10102,10103)"_qs});
        QCOMPARE(escuta.alterados[0][0].itens[2].idPontoImpressao, u"2"_qs);
        sql(u"UPDATE atendimento_item SET status_producao_kds = 2, "
            "data_hora_finalizado_preparo_kds = '2024-05-10 12:41:00' "
            "WHERE id_atendimento_item = 10105"_qs);
        QTRY_COMPARE(escuta.removidos, QStringList{u"101"_qs});
    }

    // A station id that is not a whole number is named in the board's error; nothing is read,
    // listened to or written.
    void expoBadStation_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("a word") << u"bar"_qs;
        QTest::newRow("a fraction") << u"1.5"_qs;
        QTest::newRow("negative") << u"-2"_qs;
        QTest::newRow("beyond any station") << u"99999999999"_qs;
        QTest::newRow("SQL") << u"1) OR (1=1"_qs;
    }
    void expoBadStation() {
        QFETCH(QString, id);
        m_hub->setExpo({u"1"_qs, id}, false);
        const QString esperado = u"Exception: Estação inválida em expo_stations: \""_qs + id +
                                 u"\". Informe os números dos pontos de impressão, separados por "
                                 "vírgula, ou all."_qs;
        QCOMPARE(falha([&]() -> QCoro::Task<> { co_await m_hub->getAll(vinculacao()); }()),
                 esperado);
        QCOMPARE(falha(m_hub->monitorarPedidos(vinculacao())), esperado);
        QCOMPARE(
            falha(m_hub->alterarStatusProducao(u"1"_qs, QDateTime::currentDateTime(), u"101"_qs,
                                               u"1"_qs, StatusPedidoEnum::finalizado)),
            esperado);
        QCOMPARE(finalizados(u"101"_qs), QStringList{});
        QCOMPARE(conexoesAbertas(), 0);
    }

    // On the pickup screen a batch finished at the station is still read, finished, for its
    // minutes: the change reaches the screen before the batch leaves, and a full read shows it.
    // The board (0 minutes) drops it as before. Finish times are local wall-clock time, here
    // three hours behind UTC, against the database's own clock.
    void finishedBatchesOnPickupScreen_data() {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<int>("haMinutos"); // when the batch was finished
        QTest::addColumn<bool>("lido");
        QTest::newRow("pickup screen, just finished") << 10 << 0 << true;
        QTest::newRow("pickup screen, finished within its minutes") << 10 << 8 << true;
        QTest::newRow("pickup screen, finished before them") << 10 << 12 << false;
        QTest::newRow("the board") << 0 << 0 << false;
    }
    void finishedBatchesOnPickupScreen() {
        QFETCH(int, minutos);
        QFETCH(int, haMinutos);
        QFETCH(bool, lido);
        const QByteArray zonaAntes = qgetenv("TZ");
        const auto restaurarZona = qScopeGuard([&] {
            if (zonaAntes.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zonaAntes);
            tzset();
        });
        qputenv("TZ", "<-03>3");
        tzset();
        m_hub->setLerFinalizadosRecentes(minutos);
        Escuta escuta(m_hub.get());
        await(m_hub->monitorarPedidos(vinculacao()));
        // Service 104, a walk-in order of one batch, finished by the kitchen's board.
        PedidoHubQuastel cozinha(std::make_unique<QuastelDatabase>(endereco()));
        await(cozinha.alterarStatusProducao(u"1"_qs,
                                            QDateTime::currentDateTime().addSecs(-60 * haMinutos),
                                            u"104"_qs, u"1"_qs, StatusPedidoEnum::finalizado));
        await(cozinha.dispose());
        QTRY_VERIFY2(escuta.servicos == QStringList{u"104"_qs}, qPrintable(log().left(900)));
        if (lido) {
            QCOMPARE(escuta.alterados.size(), 1);
            QCOMPARE(escuta.alterados[0].size(), 1);
            QCOMPARE(escuta.alterados[0][0].itens[0].status, StatusPedidoEnum::finalizado);
        } else {
            QCOMPARE(escuta.removidos, QStringList{u"104"_qs});
        }
        const PedidoEntity *lidoTudo = pedido(pedidos(), u"104"_qs);
        QCOMPARE(lidoTudo != nullptr, lido);
        // Services finished long ago stay out; open ones are read as always.
        QVERIFY(!pedido(pedidos(), u"111"_qs));
        QCOMPARE(pedidos().size(), lido ? 10 : 9);
    }

    // Nothing at the point of sale says when a finished batch's minutes are over: the pickup
    // screen's source reads the service again then, and lets it go.
    void finishedBatchLeavesAfterItsMinutes() {
        FakeClock relogio(QDateTime::currentDateTime());
        m_hub->setLerFinalizadosRecentes(10);
        Escuta escuta(m_hub.get());
        await(m_hub->monitorarPedidos(vinculacao()));
        await(m_hub->alterarStatusProducao(u"1"_qs, QDateTime::currentDateTime(), u"104"_qs,
                                           u"1"_qs, StatusPedidoEnum::finalizado));
        QTRY_COMPARE(escuta.alterados.size(), 1);
        // Finished long ago, as the time that passes would make it, without a notification.
        sql(u"ALTER TABLE atendimento_item DISABLE TRIGGER atendimento_modificado_tavrik"_qs);
        sql(u"UPDATE atendimento_item SET data_hora_finalizado_preparo_kds = "
            "data_hora_finalizado_preparo_kds - interval '11 minutes' WHERE id_atendimento = 104"_qs);
        sql(u"ALTER TABLE atendimento_item ENABLE TRIGGER atendimento_modificado_tavrik"_qs);
        relogio.advance(std::chrono::minutes(10));
        QCoreApplication::processEvents();
        QCOMPARE(escuta.removidos, QStringList{});
        relogio.advance(std::chrono::minutes(1));
        QTRY_COMPARE(escuta.removidos, QStringList{u"104"_qs});
    }

    // Both channels are heard on one connection; stopping ends it.
    void disposeClosesTheListens() {
        await(m_hub->monitorarPedidos(vinculacao()));
        await(m_hub->monitorarVinculo(vinculacao()));
        QCOMPARE(conexoesAbertas(), 1);
        await(m_hub->dispose());
        QTRY_COMPARE(conexoesAbertas(), 0);
    }
};

QTEST_GUILESS_MAIN(TstPedidoHubQuastel)
#include "tst_pedido_hub_quastel.moc"
