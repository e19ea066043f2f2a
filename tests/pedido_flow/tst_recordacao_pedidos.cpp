#include "app/modules/pedido/recordacao/pedidos_recordados_controller.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "board_fixture.h"
#include "recordacao_fakes.h"
#include "utils/core/binding_reserve.h"

#include <QRegularExpression>

using namespace Board;
using namespace std::chrono_literals;

namespace {
QStringList chavesDe(const QList<PedidoRecordadoEntity> &registros) {
    QStringList resultado;
    for (const PedidoRecordadoEntity &r : registros)
        resultado << r.externalId + u':' + r.codigoPedido;
    return resultado;
}

// Batch A of service 7: an X-Burguer and a Batata, the Batata finished when `batataPronta`.
PedidoEntity xBurguerEBatata(bool batataPronta) {
    PedidoEntity pedido = registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::aguardando, 2);
    pedido.itens[1].descricao = u"Batata"_qs;
    if (batataPronta)
        pedido.itens[1].status = StatusPedidoEnum::finalizado;
    return pedido;
}
} // namespace

// The board records what this device finishes for the "Pedidos finalizados" list, and the list
// reopens it; recording never stands in the cook's way.
class TstRecordacaoPedidos : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> board;
    std::shared_ptr<FakePedidoRecordadoRepository> repositorio;
    std::shared_ptr<RecordacaoPedidos> recordacao;

    void montar(const QList<PedidoEntity> &pedidos) {
        board->montar(AplicativoEnum::zelmo, pedidos);
        board->controller->setRecordacao(recordacao);
    }

private slots:
    void init() {
        board = std::make_unique<Fixture>();
        repositorio = std::make_shared<FakePedidoRecordadoRepository>();
        recordacao = std::make_shared<RecordacaoPedidos>(repositorio);
    }
    void cleanup() {
        board.reset();
        recordacao.reset();
        apagarAdiados();
        OpcoesQuadro::instance()->recarregar();
    }

    void recordsWhatTheCookFinishes_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("batataPronta");
        QTest::addColumn<int>("horas");
        QTest::addColumn<bool>("desempenho");
        QTest::addColumn<bool>("falhaEscrita");
        QTest::addColumn<bool>("registrado");
        QTest::newRow("whole order") << u"pedido"_qs << false << 12 << false << false << true;
        QTest::newRow("its last open item") << u"item"_qs << true << 12 << false << false << true;
        QTest::newRow("an item, another still open")
            << u"item"_qs << false << 12 << false << false << false;
        QTest::newRow("write refused") << u"pedido"_qs << false << 12 << false << true << false;
        QTest::newRow("item write refused") << u"item"_qs << true << 12 << false << true << false;
        QTest::newRow("recall off") << u"pedido"_qs << false << 0 << false << false << false;
        QTest::newRow("recall off, last item")
            << u"item"_qs << true << 0 << false << false << false;
        // The speed figures need the records, list or no list.
        QTest::newRow("recall off, speed on")
            << u"pedido"_qs << false << 0 << true << false << true;
        QTest::newRow("recall and speed on") << u"item"_qs << true << 12 << true << false << true;
    }
    void recordsWhatTheCookFinishes() {
        QFETCH(QString, acao);
        QFETCH(bool, batataPronta);
        QFETCH(int, horas);
        QFETCH(bool, desempenho);
        QFETCH(bool, falhaEscrita);
        QFETCH(bool, registrado);
        OpcoesQuadro::instance()->setHorasRecordacao(horas);
        OpcoesQuadro::instance()->setDesempenho(desempenho);
        PedidoEntity primeiro = xBurguerEBatata(batataPronta);
        // The order came in with its earliest line, as its card counts.
        primeiro.itens[1].dataHoraPedido = hora(9, 52);
        montar({primeiro, registro(u"8"_qs, u"B"_qs)});
        if (falhaEscrita)
            board->hub->falhaEscrita = u"Recusado."_qs;
        PedidoStore *pedido = board->pedido(0);

        try {
            if (acao == u"pedido")
                await(
                    board->controller->alterarStatusProducao(pedido, StatusPedidoEnum::finalizado));
            else
                await(board->controller->alterarStatusItem(pedido->itens().first(),
                                                           StatusPedidoEnum::finalizado));
            QVERIFY(!falhaEscrita);
        } catch (const AppException &e) {
            QVERIFY2(falhaEscrita, qPrintable(e.message()));
        }
        QCoreApplication::processEvents();

        QCOMPARE(chavesDe(repositorio->registros),
                 registrado ? QStringList{u"7:A"_qs} : QStringList());
        if (!registrado)
            return;
        // The order as it is now: every line finished, stamped with the moment of the change.
        const PedidoRecordadoEntity &gravado = repositorio->registros.first();
        QCOMPARE(gravado.dataHoraFinalizado, board->clock.now());
        QCOMPARE(gravado.pedido.codigoPedido, u"A"_qs);
        QCOMPARE(gravado.pedido.itens.size(), 2);
        for (const ItemPedidoEntity &item : gravado.pedido.itens)
            QCOMPARE(item.status, StatusPedidoEnum::finalizado);
        QCOMPARE(gravado.pedido.status(), StatusPedidoEnum::finalizado);
        QVERIFY(gravado.pedido.itens.first().dataHoraFinalizadoPreparo.has_value());
        QCOMPARE(gravado.dataHoraPedido, std::optional(hora(9, 52)));
    }

    // With the speed figures on, the records of the whole day stay in the file (and those of the
    // list's hours, when it reaches further back); the list still shows only its hours.
    void speedKeepsTheDayTheListItsHours_data() {
        QTest::addColumn<int>("horas");
        QTest::addColumn<bool>("desempenho");
        QTest::addColumn<QStringList>("noArquivo");
        QTest::addColumn<QStringList>("naLista");
        const QStringList janela{u"novo:A"_qs, u"1030:A"_qs, u"0900:A"_qs};
        QTest::newRow("list only") << 2 << false << janela << janela;
        QTest::newRow("speed keeps the day")
            << 2 << true << janela + QStringList{u"0100:A"_qs} << janela;
        QTest::newRow("recall off, speed on")
            << 0 << true << janela + QStringList{u"0100:A"_qs} << QStringList();
        const QStringList tudo = janela + QStringList{u"0100:A"_qs, u"ontem:A"_qs};
        QTest::newRow("list reaches yesterday") << 12 << true << tudo << tudo;
    }
    void speedKeepsTheDayTheListItsHours() {
        QFETCH(int, horas);
        QFETCH(bool, desempenho);
        QFETCH(QStringList, noArquivo);
        QFETCH(QStringList, naLista);
        OpcoesQuadro::instance()->setHorasRecordacao(horas);
        OpcoesQuadro::instance()->setDesempenho(desempenho);
        board->clock.setNow(hora(10, 40));
        const auto guardado = [](const QString &id, const QDateTime &fim) {
            return PedidoRecordadoEntity{BaseEntity::novo(), id, u"A"_qs, fim,
                                         registro(id, u"A"_qs, StatusPedidoEnum::finalizado)};
        };
        repositorio->registros = {
            guardado(u"1030"_qs, hora(10, 30)), guardado(u"0900"_qs, hora(9, 0)),
            guardado(u"0100"_qs, hora(1, 0)), guardado(u"ontem"_qs, hora(23, 0).addDays(-1))};
        await(recordacao->registrar(registro(u"novo"_qs, u"A"_qs, StatusPedidoEnum::finalizado)));
        QCOMPARE(chavesDe(repositorio->registros), noArquivo);
        QCOMPARE(chavesDe(await(recordacao->listar())), naLista);
    }

    // Moved back into preparation, the order leaves the list; a step forward of an open order
    // touches nothing.
    void movingBackForgets() {
        montar({xBurguerEBatata(false)});
        PedidoStore *pedido = board->pedido(0);
        await(board->controller->alterarStatusProducao(pedido, StatusPedidoEnum::emAndamento));
        QCOMPARE(repositorio->esquecidos, QStringList());
        await(board->controller->alterarStatusProducao(pedido, StatusPedidoEnum::finalizado));
        QCOMPARE(chavesDe(repositorio->registros), QStringList{u"7:A"_qs});

        await(board->controller->alterarStatusProducao(pedido, StatusPedidoEnum::emAndamento));
        QCOMPARE(repositorio->esquecidos, QStringList{u"7:A"_qs});
        QCOMPARE(repositorio->registros.size(), 0);
    }

    // A file that cannot be written costs the list its entry, never the cook the change.
    void failureToRecordIsOnlyPrinted() {
        montar({xBurguerEBatata(false)});
        repositorio->falhar = true;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(u"^Pedidos finalizados: Exception: Disco cheio."_qs));
        PedidoStore *pedido = board->pedido(0);
        await(board->controller->alterarStatusProducao(pedido, StatusPedidoEnum::finalizado));
        QVERIFY(pedido->finalizado());
        QCOMPARE(board->hub->escritasPedido.size(), 1);
    }

    // The list: newest first, each with when it was finished; one opens on the finished-order
    // screen with the board's own store while the board holds the order, else with one made
    // from the record; moving it back goes through the board.
    void listReopensAnOrder() {
        montar({xBurguerEBatata(false), registro(u"8"_qs, u"B"_qs)});
        await(board->controller->alterarStatusProducao(board->pedido(0),
                                                       StatusPedidoEnum::finalizado));
        // One finished yesterday evening, since gone from the point of sale.
        board->clock.setNow(hora(10, 40));
        PedidoRecordadoEntity antigo{BaseEntity::novo(), u"9"_qs, u"C"_qs, hora(22, 50).addDays(-1),
                                     registro(u"9"_qs, u"C"_qs, StatusPedidoEnum::finalizado)};
        repositorio->registros.append(antigo);

        QList<std::pair<QString, QVariantMap>> abertas;
        PedidosRecordadosController lista(
            recordacao, [&abertas](QString path, QVariantMap argumentos) -> QCoro::Task<QVariant> {
                abertas.append({path, argumentos});
                co_return QVariant();
            });
        QVERIFY(bindingsReserved(&lista));
        await(lista.load());
        QCOMPARE(lista.error(), QString());
        QCOMPARE(lista.pedidos()->count(), 2);
        const auto linha = [&lista](int row) {
            return static_cast<PedidoRecordadoItem *>(lista.pedidos()->get(row));
        };
        QCOMPARE(linha(0)->pedido()->titulo(), u"Mesa 7"_qs);
        QCOMPARE(linha(0)->finalizadoEm(), u"Finalizado às 10:25"_qs);
        QCOMPARE(linha(1)->pedido()->titulo(), u"Mesa 9"_qs);
        QCOMPARE(linha(1)->finalizadoEm(), u"Finalizado em 04/03 às 22:50"_qs);

        QCOMPARE(lista.pedidoParaAbrir(linha(0)), board->pedido(0));
        QCOMPARE(lista.pedidoParaAbrir(linha(1)), linha(1)->pedido());
        lista.abrir(linha(1));
        QTRY_COMPARE(abertas.size(), 1);
        QCOMPARE(abertas[0].first, u"../pedido_finalizado/"_qs);
        QCOMPARE(abertas[0].second.value(u"pedido"_qs).value<PedidoStore *>(), linha(1)->pedido());
        QCOMPARE(
            abertas[0].second.value(u"statusChangeController"_qs).value<AlteradorStatusPedido *>(),
            &lista);

        // "Voltar etapa" on the reopened record writes through the board and leaves the list.
        PedidoStore *reaberto = linha(1)->pedido();
        await(lista.alterarStatusProducao(reaberto, StatusPedidoEnum::emAndamento));
        QCOMPARE(board->hub->escritasPedido.last().codigoPedido, u"C"_qs);
        QCOMPARE(board->hub->escritasPedido.last().idPedidoExterno, u"9"_qs);
        QVERIFY(reaberto->emAndamento());
        QCOMPARE(chavesDe(repositorio->registros), QStringList{u"7:A"_qs});

        // Without a board on screen nothing can be written.
        board->controller->dispose();
        QVERIFY_THROWS_EXCEPTION(
            AppException,
            await(lista.alterarStatusProducao(linha(0)->pedido(), StatusPedidoEnum::emAndamento)));
    }
};

QTEST_GUILESS_MAIN(TstRecordacaoPedidos)
#include "tst_recordacao_pedidos.moc"
