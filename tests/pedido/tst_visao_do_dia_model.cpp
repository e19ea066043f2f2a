/*
 * Checks the per-product totals that a model sums over the items of a list of orders. The cases
 * build stores from small item records, put them in the list, switch the model on and compare its
 * rows as text, so order, sums and wording are tested together. Switching on computes at once,
 * while later changes are gathered and applied from the event loop. That is why checks after a
 * change use QTRY_COMPARE and those right after setAtivo do not.
 */
#include "pedido_fixtures.h"

#include "app/modules/pedido/models/visao_do_dia_model.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Fixtures;

// Lets QVariant carry the entity, which the QList<PedidoEntity> data column relies on. It has to
// stand outside the namespace and before the first use.
Q_DECLARE_METATYPE(PedidoEntity)

namespace {
// casas is the number of decimals the quantity is shown with: 0.5 with 3 gives "0,500".
ItemPedidoEntity produto(const QString &descricao, double quantidade,
                         StatusPedidoEnum status = StatusPedidoEnum::aguardando, int casas = 0,
                         bool deletado = false) {
    ItemPedidoEntity resultado = item(descricao, descricao, status);
    resultado.quantidade = quantidade;
    resultado.numeroCasasDecimais = casas;
    resultado.deletado = deletado;
    return resultado;
}

QStringList linhas(const VisaoDoDiaModel &modelo) {
    QStringList resultado;
    for (int row = 0; row < modelo.rowCount(); ++row)
        resultado.append(modelo.data(modelo.index(row), VisaoDoDiaModel::TextoRole).toString());
    return resultado;
}

const auto aguardando = StatusPedidoEnum::aguardando;
const auto emAndamento = StatusPedidoEnum::emAndamento;
const auto finalizado = StatusPedidoEnum::finalizado;
} // namespace

class TestVisaoDoDiaModel : public QObject {
    Q_OBJECT

    // Owns the stores; the list only shows them, as on the board.
    std::unique_ptr<QObject> m_dono;
    std::unique_ptr<ObjectListModel> m_pedidos;

    // The returned pointer is borrowed: m_dono deletes the store unless the test does so first,
    // which also takes it out of the owner's children.
    PedidoStore *adicionar(QList<ItemPedidoEntity> itens) {
        PedidoStore *store = PedidoStoreFactory::fromEntity(pedido(std::move(itens)), m_dono.get());
        m_pedidos->append(store);
        return store;
    }

private slots:
    void init() {
        m_dono = std::make_unique<QObject>();
        m_pedidos = std::make_unique<ObjectListModel>();
    }
    void cleanup() {
        // The list goes first, so it is gone before the stores it points to.
        m_pedidos.reset();
        m_dono.reset();
    }

    // An expected line is the total, the product and the parts by status, leaving out a part that
    // is zero. Lines run from the largest total down.
    void somas_data() {
        QTest::addColumn<QList<PedidoEntity>>("pedidos");
        QTest::addColumn<QStringList>("esperado");

        // Pizza has 2 + 1 waiting and 1 in preparation, which makes 4. Batata keeps only the 3,
        // since one of its other items is finished and the other deleted. Suco has nothing left
        // and gets no row.
        QTest::newRow("status misturados")
            << QList<PedidoEntity>{pedido({produto("Pizza de calabresa", 2),
                                           produto("Pizza de calabresa", 1, emAndamento),
                                           produto("Batata frita", 1, finalizado)}),
                                   pedido({produto("Pizza de calabresa", 1),
                                           produto("Batata frita", 3),
                                           produto("Batata frita", 1, emAndamento, 0, true),
                                           produto("Suco", 1, aguardando, 0, true)})}
            << QStringList{"4 Pizza de calabresa — 3 aguardando, 1 em preparo",
                           "3 Batata frita — 3 aguardando"};
        QTest::newRow("só em preparo")
            << QList<PedidoEntity>{pedido({produto("Batata frita", 2, emAndamento)})}
            << QStringList{"2 Batata frita — 2 em preparo"};
        QTest::newRow("cancelados e prontos não contam")
            << QList<PedidoEntity>{pedido({produto("X-Bacon", 1, aguardando, 0, true)}),
                                   pedido({produto("X-Salada", 2, finalizado)})}
            << QStringList{};
        QTest::newRow("frações como no card")
            << QList<PedidoEntity>{pedido({produto("Picanha", 0.5, aguardando, 3)}),
                                   pedido({produto("Picanha", 1.25, emAndamento, 3)})}
            << QStringList{"1,750 Picanha — 0,500 aguardando, 1,250 em preparo"};
        // The same name with 3 and with 0 decimals is kept apart instead of being summed to 2,400.
        QTest::newRow("mesmo nome em outra unidade")
            << QList<PedidoEntity>{pedido({produto("Picanha", 0.4, aguardando, 3)}),
                                   pedido({produto("Picanha", 2)})}
            << QStringList{"2 Picanha — 2 aguardando", "0,400 Picanha — 0,400 aguardando"};
        QTest::newRow("milhar") << QList<PedidoEntity>{pedido({produto("Pão de queijo", 1200)})}
                                << QStringList{"1.200 Pão de queijo — 1.200 aguardando"};
        // Equal totals sort by name as a reader would: by character code "batata" would come
        // before "Água".
        QTest::newRow("empate pelo nome")
            << QList<PedidoEntity>{pedido(
                   {produto("batata", 2), produto("Cerveja", 5), produto("Água", 2)})}
            << QStringList{"5 Cerveja — 5 aguardando", "2 Água — 2 aguardando",
                           "2 batata — 2 aguardando"};
        QTest::newRow("item composto pelo próprio nome")
            << QList<PedidoEntity>{pedido(
                   {misto("Pizza meio a meio", "m1", {"Calabresa", "Portuguesa"})})}
            << QStringList{"1 Pizza meio a meio — 1 aguardando"};
    }
    void somas() {
        QFETCH(QList<PedidoEntity>, pedidos);
        QFETCH(QStringList, esperado);
        for (const PedidoEntity &registro : pedidos)
            m_pedidos->append(PedidoStoreFactory::fromEntity(registro, m_dono.get()));
        VisaoDoDiaModel modelo(m_pedidos.get());
        // The tester checks the model's consistency as its signals arrive and turns a violation
        // into a test failure.
        QAbstractItemModelTester tester(&modelo,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The list is already filled, so this shows that a model not yet switched on stays empty.
        QCOMPARE(modelo.rowCount(), 0);
        // Current as soon as it is switched on, without waiting for the event loop.
        modelo.setAtivo(true);
        QCOMPARE(linhas(modelo), esperado);
        QCOMPARE(modelo.count(), esperado.size());
    }

    // Changes that the board makes while the panel is open: item statuses, a finished order, an
    // order replaced or removed by the source. Rows move by product instead of being reset.
    void acompanhaAsMudancas() {
        PedidoStore *primeiro = adicionar({produto("Pizza", 2), produto("Batata", 1)});
        PedidoStore *segundo = adicionar({produto("Pizza", 1)});
        VisaoDoDiaModel modelo(m_pedidos.get());
        QAbstractItemModelTester tester(&modelo,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        modelo.setAtivo(true);
        QSignalSpy reset(&modelo, &QAbstractItemModel::modelReset);
        QCOMPARE(linhas(modelo),
                 (QStringList{"3 Pizza — 3 aguardando", "1 Batata — 1 aguardando"}));

        // Only the split changes: 2 of the 3 move to preparation and the row stays first.
        primeiro->itens()[0]->setStatus(emAndamento);
        QTRY_COMPARE(linhas(modelo), (QStringList{"3 Pizza — 1 aguardando, 2 em preparo",
                                                  "1 Batata — 1 aguardando"}));

        // Those 2 drop out, leaving 1 against 1, so the tie goes to the name and Batata moves up.
        primeiro->itens()[0]->setStatus(finalizado);
        QTRY_COMPARE(linhas(modelo),
                     (QStringList{"1 Batata — 1 aguardando", "1 Pizza — 1 aguardando"}));

        // removeAt hands back the pointer and the list does not own it, so the test deletes the
        // store once it is off the list. With the last Pizza gone, its row goes too.
        delete m_pedidos->removeAt(m_pedidos->indexOf(segundo));
        QTRY_COMPARE(linhas(modelo), QStringList{"1 Batata — 1 aguardando"});

        PedidoStore *novo = PedidoStoreFactory::fromEntity(
            pedido({produto("Batata", 2, emAndamento), produto("Suco", 1)}), m_dono.get());
        // primeiro is deleted here and must not be used below.
        delete m_pedidos->replace(m_pedidos->indexOf(primeiro), novo);
        QTRY_COMPARE(linhas(modelo),
                     (QStringList{"2 Batata — 2 em preparo", "1 Suco — 1 aguardando"}));

        // Updated in place: an item deleted and one added count at once, and the one that joined
        // is followed from then on.
        PedidoEntity registro = novo->registro();
        // registro is a copy, so nothing changes until atualizar. Item 1 is Suco; it stays among
        // the store's items as deleted, so Água lands at index 2.
        registro.itens[1].deletado = true;
        registro.itens << produto("Água", 3);
        novo->atualizar(registro);
        QTRY_COMPARE(linhas(modelo),
                     (QStringList{"3 Água — 3 aguardando", "2 Batata — 2 em preparo"}));
        novo->itens()[2]->setStatus(emAndamento);
        QTRY_COMPARE(linhas(modelo),
                     (QStringList{"3 Água — 3 em preparo", "2 Batata — 2 em preparo"}));

        // The whole order finished (its items untouched) leaves the view.
        novo->setStatus(finalizado);
        QTRY_COMPARE(modelo.count(), 0);
        novo->setStatus(emAndamento);
        QTRY_COMPARE(modelo.count(), 2);
        QCOMPARE(reset.size(), 0);

        // Switched off, it drops its rows and follows nothing until switched on again.
        modelo.setAtivo(false);
        QCOMPARE(modelo.count(), 0);
        adicionar({produto("Café", 9)});
        // Gives a pending recalculation the chance to run, so the zero below is not just a result
        // that has yet to arrive.
        QCoreApplication::processEvents();
        QCOMPARE(modelo.count(), 0);
        modelo.setAtivo(true);
        QCOMPARE(linhas(modelo).first(), "9 Café — 9 aguardando");
    }

    // A burst of changes (a full reload, every order advanced) costs one recomputation: the first
    // rows arrive with their final sums and a burst of status changes updates each row once.
    void rajadaRecalculaUmaVez() {
        VisaoDoDiaModel modelo(m_pedidos.get());
        QAbstractItemModelTester tester(&modelo,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        modelo.setAtivo(true);
        QSignalSpy inseridas(&modelo, &QAbstractItemModel::rowsInserted);
        QSignalSpy alteradas(&modelo, &QAbstractItemModel::dataChanged);
        QList<PedidoStore *> pedidos;
        // The loop never returns to the event loop, so all 500 additions are in place when the
        // model recomputes.
        for (int i = 0; i < 500; ++i)
            pedidos.append(adicionar({produto("Pizza", 1), produto("Batata", 1, emAndamento)}));
        QTRY_COMPARE(modelo.count(), 2);
        // Runs whatever is still queued, so a second recomputation would show in the counts.
        QCoreApplication::processEvents();
        // One insertion for each product and no dataChanged: a row inserted with a partial sum
        // would need one.
        QCOMPARE(inseridas.size(), 2);
        QCOMPARE(alteradas.size(), 0);
        QCOMPARE(linhas(modelo),
                 (QStringList{"500 Batata — 500 em preparo", "500 Pizza — 500 aguardando"}));

        for (PedidoStore *store : std::as_const(pedidos))
            store->itens()[0]->setStatus(emAndamento);
        QTRY_COMPARE(linhas(modelo).last(), "500 Pizza — 500 em preparo");
        QCoreApplication::processEvents();
        // Only Pizza changes; Batata keeps its 500 in preparation and must not be reported.
        QCOMPARE(alteradas.size(), 1);
    }
};

// Runs on a QCoreApplication, which gives the QTRY_COMPARE checks an event loop without a GUI.
QTEST_GUILESS_MAIN(TestVisaoDoDiaModel)
#include "tst_visao_do_dia_model.moc"
