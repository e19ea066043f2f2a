// Every list model of the board under Qt's model tester while a rush goes through it: the orders,
// the unfinished view, the day view, each order's card lines (also those of orders that arrive
// during the rush) and the finished-orders list. The tester fails the test on any change a view
// could not follow.
#include "board_fixture.h"
#include "recordacao_fakes.h"

#include "app/modules/pedido/models/pedidos_filtrados_model.h"
#include "app/modules/pedido/models/visao_do_dia_model.h"
#include "app/modules/pedido/recordacao/pedidos_recordados_controller.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Board;

namespace {
// A tester owned by its model, so that it goes with it.
void testar(QAbstractItemModel *modelo) {
    new QAbstractItemModelTester(modelo, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 modelo);
}

PedidoEntity comItens(PedidoEntity pedido, const QList<StatusPedidoEnum> &status) {
    pedido.itens.clear();
    for (qsizetype i = 0; i < status.size(); ++i) {
        PedidoEntity um = registro(pedido.externalId, pedido.codigoPedido, status[i], int(i) + 1);
        pedido.itens.append(um.itens.last());
    }
    return pedido;
}
} // namespace

class TstModelos : public QObject {
    Q_OBJECT

private slots:
    void everyModelThroughARush() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs, u"9:C"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        PedidoController *controller = board.controller.get();
        auto recordacao =
            std::make_shared<RecordacaoPedidos>(std::make_shared<FakePedidoRecordadoRepository>());
        controller->setRecordacao(recordacao);
        PedidosRecordadosController recordados(recordacao, {});
        testar(recordados.pedidos());
        await(recordados.load());
        testar(controller->pedidos());
        testar(controller->pedidosFiltrados());
        testar(controller->visaoDoDia());
        controller->visaoDoDia()->setAtivo(true);
        for (PedidoStore *pedido : controller->pedidos()->as<PedidoStore>())
            testar(pedido->itensAguardandoModel());
        connect(
            controller->pedidos(), &QAbstractItemModel::rowsInserted, this,
            [controller](const QModelIndex &, int primeira, int ultima) {
                for (int row = primeira; row <= ultima; ++row) {
                    auto *pedido = static_cast<PedidoStore *>(controller->pedidos()->get(row));
                    if (!pedido->itensAguardandoModel()->findChild<QAbstractItemModelTester *>())
                        testar(pedido->itensAguardandoModel());
                }
            });

        using S = StatusPedidoEnum;
        // Items join an order, split and merge its lines; an order finishes and one arrives.
        board.hub->alterar(
            {comItens(registro(u"7"_qs, u"A"_qs), {S::aguardando, S::emAndamento, S::aguardando}),
             registro(u"8"_qs, u"B"_qs, S::finalizado),
             registro(u"10"_qs, u"D"_qs, S::aguardando, 3)});
        QCoreApplication::processEvents();
        board.hub->alterar({comItens(registro(u"7"_qs, u"A"_qs), {S::finalizado, S::aguardando}),
                            registro(u"8"_qs, u"B"_qs, S::emAndamento)});
        board.hub->remover(u"9"_qs);
        QCoreApplication::processEvents();

        // The cook's writes, an order and one line.
        await(controller->alterarStatusProducao(controller->pedidoPorChave(u"10"_qs, u"D"_qs),
                                                S::emAndamento));
        await(controller->alterarStatusProducao(controller->pedidoPorChave(u"8"_qs, u"B"_qs),
                                                S::finalizado));
        await(recordados.load());
        QCOMPARE(recordados.pedidos()->count(), 1);
        PedidoStore *sete = controller->pedidoPorChave(u"7"_qs, u"A"_qs);
        await(controller->alterarStatusItem(sete->itensAguardando().last(), S::emAndamento));
        controller->atualizarStatusItem(sete->itensAguardando().last(), S::emAndamento);
        QCoreApplication::processEvents();

        // A reload in another order, one gone, one new and one changed.
        board.hub->pedidos = {registro(u"11"_qs, u"E"_qs),
                              registro(u"10"_qs, u"D"_qs, S::finalizado),
                              comItens(registro(u"7"_qs, u"A"_qs), {S::aguardando})};
        await(controller->load());
        apagarAdiados();
        QCoreApplication::processEvents();

        QCOMPARE(chaves(controller->pedidos()), (QStringList{u"11:E"_qs, u"10:D"_qs, u"7:A"_qs}));
        QCOMPARE(controller->pedidosFiltrados()->count(), 2);
        QCOMPARE(controller->pedidoPorChave(u"7"_qs, u"A"_qs), sete);
    }
};

QTEST_MAIN(TstModelos)
#include "tst_modelos.moc"
