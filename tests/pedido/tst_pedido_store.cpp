/*
 * Tests PedidoStore, the live object behind one order. It is built from a PedidoEntity, owns one
 * store per item and derives from them its status, times, clock text and a list of display lines
 * in which equal items are merged. The tests write to the order, its items or a new version of the
 * record, then check the derived values, the signals sent and which objects survived. Object
 * identity matters throughout, because a view bound to a line or item must not lose it on an
 * update. init and cleanup set the fake clock and shared options around each test.
 */
#include "pedido_fixtures.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "fake_clock.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/property_update_group.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Fixtures;
using namespace std::chrono_literals;

namespace {
// "3x X-Bacon [aguardando]" for each listed line.
QStringList linhas(const PedidoStore &store) {
    // itensAguardando holds the merged lines of any status, finished ones included, so the status
    // is part of the text.
    QStringList result;
    // Quantities are doubles, and arg prints them in their shortest form: 3.0 becomes 3 and 0.5
    // stays 0.5. The description and status go in together in one call, so a percent sign in a
    // description is not taken for a placeholder.
    for (const ItemPedidoStore *linha : store.itensAguardando())
        result << QStringLiteral("%1x %2 [%3]")
                      .arg(linha->quantidade())
                      .arg(linha->descricao(), linha->status().name());
    return result;
}

// Keeps order and repetitions, which matters because two items of an order may carry the same id.
QStringList externalIds(const QList<ItemPedidoStore *> &itens) {
    QStringList result;
    for (const ItemPedidoStore *item : itens)
        result << item->externalId();
    return result;
}
} // namespace

class TestPedidoStore : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> m_clock;

    // The store has no parent, so the caller's unique_ptr destroys it, and its item stores go with
    // it as its children.
    static std::unique_ptr<PedidoStore> criar(const PedidoEntity &pedido) {
        return std::unique_ptr<PedidoStore>(PedidoStoreFactory::fromEntity(pedido));
    }

private slots:
    // The store as it takes the source's versions without marking edits (changed_minutes=0);
    // tst_pedido_store_alteracoes covers the marks.
    void init() {
        // Now is 10:30 for the test, later than most times used below, so a running clock and a
        // stopped one give different texts.
        m_clock = std::make_unique<FakeClock>(hoje(10, 30));
        // The options object is shared by the whole process, so this affects stores created
        // elsewhere in the test too.
        OpcoesQuadro::instance()->setMinutosAlteracao(0);
    }
    void cleanup() {
        m_clock.reset();
        // The 0 written by init sits in the shared instance, so it is not left in place for
        // whatever runs next.
        OpcoesQuadro::instance()->recarregar();
    }

    void fieldsComeFromTheRecord() {
        PedidoEntity entidade =
            pedido({item("X-Bacon", "a"), item("Suco", "b", StatusPedidoEnum::finalizado)},
                   TipoPedidoEnum::comanda, "33");
        entidade.observacao = QStringLiteral("Sem pressa");
        entidade.numeroAtendimento = std::nullopt;
        const auto store = criar(entidade);
        QCOMPARE(store->identificador(), "33");
        QCOMPARE(store->numeroAtendimento(), std::nullopt);
        QCOMPARE(store->externalId(), "7");
        QCOMPARE(store->atendente(), std::optional<QString>("Ana"));
        QCOMPARE(store->observacao(), std::optional<QString>("Sem pressa"));
        QCOMPARE(store->codigoPedidoItem(), "P1");
        QCOMPARE(store->tipoPedido(), TipoPedidoEnum::comanda);
        // No status was given to the order: one waiting and one finished item make it emAndamento.
        QCOMPARE(store->status(), StatusPedidoEnum::emAndamento);
        QCOMPARE(externalIds(store->itens()), (QStringList{"a", "b"}));
        // The order store is the parent of its item stores, so they live exactly as long as it
        // keeps them.
        for (const ItemPedidoStore *item : store->itens())
            QCOMPARE(item->parent(), store.get());
        QVERIFY(store->isComanda());
        QVERIFY(!store->isMesa());
        // These flags describe an action under way on the screen, not the record, so a new store
        // starts with all of them down.
        QVERIFY(!store->avancandoEtapa() && !store->voltandoEtapa() && !store->fazerAnimacao());
    }

    void statusTestsFollowTheStatus_data() {
        QTest::addColumn<StatusPedidoEnum>("status");
        QTest::addColumn<bool>("aguardando");
        QTest::addColumn<bool>("emAndamento");
        QTest::addColumn<bool>("finalizado");
        QTest::addColumn<StatusPedidoEnum>("proximo");
        QTest::addColumn<StatusPedidoEnum>("anterior");
        QTest::newRow("aguardando")
            << StatusPedidoEnum::aguardando << true << false << false
            << StatusPedidoEnum::emAndamento << StatusPedidoEnum::finalizado;
        QTest::newRow("emAndamento")
            << StatusPedidoEnum::emAndamento << false << true << false
            << StatusPedidoEnum::finalizado << StatusPedidoEnum::aguardando;
        QTest::newRow("finalizado")
            << StatusPedidoEnum::finalizado << false << false << true
            << StatusPedidoEnum::aguardando << StatusPedidoEnum::emAndamento;
    }
    void statusTestsFollowTheStatus() {
        QFETCH(StatusPedidoEnum, status);
        QFETCH(bool, aguardando);
        QFETCH(bool, emAndamento);
        QFETCH(bool, finalizado);
        QFETCH(StatusPedidoEnum, proximo);
        QFETCH(StatusPedidoEnum, anterior);
        // The single item puts the order one step behind the status under test, so setStatus makes
        // a real change in each row. For aguardando the order starts finished.
        const auto store = criar(pedido({item("X", "a", status.anterior())}));
        // Writes the status of the order itself; the item stays where it was.
        store->setStatus(status);
        QCOMPARE(store->aguardando(), aguardando);
        QCOMPARE(store->emAndamento(), emAndamento);
        QCOMPARE(store->finalizado(), finalizado);
        QCOMPARE(store->proximoStatus(), proximo);
        QCOMPARE(store->statusAnterior(), anterior);
    }

    void statusNotifiesOnlyRealChanges() {
        const auto store = criar(pedido({item("X", "a")}));
        QSignalSpy status(store.get(), &PedidoStore::statusChanged);
        QSignalSpy aguardando(store.get(), &PedidoStore::aguardandoChanged);
        QSignalSpy finalizado(store.get(), &PedidoStore::finalizadoChanged);
        QSignalSpy anterior(store.get(), &PedidoStore::statusAnteriorChanged);
        // The order already is aguardando through its one waiting item, so this write must send
        // nothing.
        store->setStatus(StatusPedidoEnum::aguardando);
        QCOMPARE(status.size(), 0);
        store->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(status.size(), 1);
        QCOMPARE(aguardando.size(), 1);
        // finalizado was false and stays false, so it is silent, while the previous status moves
        // from finalizado to aguardando and is announced once.
        QCOMPARE(finalizado.size(), 0);
        QCOMPARE(anterior.size(), 1);
    }

    // Table, card and single orders read as label and identifier. Delivery and self-service add a
    // bar and the way the order leaves, since their label alone does not tell the kinds apart.
    void titulo_data() {
        QTest::addColumn<TipoPedidoEnum>("tipo");
        QTest::addColumn<QString>("identificador");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("mesa") << TipoPedidoEnum::mesa << "12"
                              << "Mesa 12";
        // Without an identifier the label stands alone, with no trailing space.
        QTest::newRow("mesa sem identificador") << TipoPedidoEnum::mesa << ""
                                                << "Mesa";
        QTest::newRow("comanda") << TipoPedidoEnum::comanda << "40"
                                 << "Comanda 40";
        QTest::newRow("avulso") << TipoPedidoEnum::atendimentoAvulso << "981"
                                << "Avulso 981";
        QTest::newRow("entrega") << TipoPedidoEnum::deliveryEntrega << "15"
                                 << "Delivery 15 | Entrega";
        QTest::newRow("retirada") << TipoPedidoEnum::deliveryRetirada << "15"
                                  << "Delivery 15 | Retirada";
        QTest::newRow("consumir local") << TipoPedidoEnum::deliveryConsumirLocal << "15"
                                        << "Delivery 15 | Local";
        QTest::newRow("autoatendimento retirada") << TipoPedidoEnum::autoatendimentoRetirada << "8"
                                                  << "Autoatendimento 8 | Retirada";
        QTest::newRow("autoatendimento local")
            << TipoPedidoEnum::autoatendimentoConsumirLocal << "8"
            << "Autoatendimento 8 | Local";
        // Here the identifier sits in the middle, so when it is empty the spaces on both sides of
        // it remain: two before the bar.
        QTest::newRow("entrega sem identificador") << TipoPedidoEnum::deliveryEntrega << ""
                                                   << "Delivery  | Entrega";
    }
    void titulo() {
        QFETCH(TipoPedidoEnum, tipo);
        QFETCH(QString, identificador);
        QFETCH(QString, titulo);
        QCOMPARE(criar(pedido({item("X", "a")}, tipo, identificador))->titulo(), titulo);
    }

    void icon_data() {
        QTest::addColumn<TipoPedidoEnum>("tipo");
        QTest::addColumn<QString>("icon");
        // Tells the view how to read the icon text: as the address of a picture or as the name of
        // a symbol. Of the rows below, the single order is the one that uses a picture.
        QTest::addColumn<bool>("imagem");
        QTest::newRow("mesa") << TipoPedidoEnum::mesa << "table_bar" << false;
        QTest::newRow("comanda") << TipoPedidoEnum::comanda << "receipt_long" << false;
        QTest::newRow("avulso") << TipoPedidoEnum::atendimentoAvulso
                                << "qrc:/assets/images/svg/atendimento_avulso.svg" << true;
        QTest::newRow("entrega") << TipoPedidoEnum::deliveryEntrega << "delivery_dining" << false;
        QTest::newRow("retirada") << TipoPedidoEnum::deliveryRetirada << "shopping_bag" << false;
        QTest::newRow("auto retirada")
            << TipoPedidoEnum::autoatendimentoRetirada << "shopping_bag" << false;
        QTest::newRow("local") << TipoPedidoEnum::deliveryConsumirLocal << "restaurant" << false;
        QTest::newRow("auto local")
            << TipoPedidoEnum::autoatendimentoConsumirLocal << "restaurant" << false;
    }
    void icon() {
        QFETCH(TipoPedidoEnum, tipo);
        QFETCH(QString, icon);
        QFETCH(bool, imagem);
        const auto store = criar(pedido({item("X", "a")}, tipo));
        QCOMPARE(store->icon(), icon);
        QCOMPARE(store->iconIsImage(), imagem);
    }

    void cancelado_data() {
        QTest::addColumn<QList<bool>>("deletados");
        QTest::addColumn<bool>("cancelado");
        QTest::newRow("nenhum deletado") << QList<bool>{false, false} << false;
        QTest::newRow("um deletado") << QList<bool>{true, false} << false;
        QTest::newRow("todos deletados") << QList<bool>{true, true} << true;
        // With no items there is none that is not deleted, so an empty order counts as cancelled.
        QTest::newRow("sem itens") << QList<bool>{} << true;
    }
    void cancelado() {
        QFETCH(QList<bool>, deletados);
        QFETCH(bool, cancelado);
        QList<ItemPedidoEntity> itens;
        for (bool deletado : deletados) {
            itens << item("X", QString::number(itens.size()));
            // Must follow the append, since it marks the item just added.
            itens.last().deletado = deletado;
        }
        QCOMPARE(criar(pedido(itens))->cancelado(), cancelado);
    }

    void timesOfTheItems() {
        // The items overlap on purpose: b is second in the list but was ordered first and, at the
        // start, finished last. c is finished but has no finish time.
        ItemPedidoEntity a = item("A", "a", StatusPedidoEnum::finalizado);
        a.dataHoraPedido = hoje(10, 2);
        a.dataHoraFinalizadoPreparo = hoje(10, 12);
        ItemPedidoEntity b = item("B", "b", StatusPedidoEnum::finalizado);
        b.dataHoraPedido = hoje(10, 0);
        b.dataHoraFinalizadoPreparo = hoje(10, 20);
        ItemPedidoEntity c = item("C", "c", StatusPedidoEnum::finalizado);
        c.dataHoraPedido = hoje(10, 5);
        const auto store = criar(pedido({a, b, c}));
        // The earliest order time wins over the list order: 10:00 from b, not 10:02 from a.
        QCOMPARE(store->dataHoraPrimeiroItem(), hoje(10, 0));
        // c has no finish time and is passed over, leaving the later of 10:12 and 10:20.
        QCOMPARE(store->dataHoraUltimoItemFinalizado(), std::optional(hoje(10, 20)));
        // Twenty minutes is b's own span, 10:00 to 10:20; a took ten.
        QCOMPARE(store->duracaoPreparo(), std::optional<std::chrono::milliseconds>(20min));

        // Only a finished order has a preparation time.
        QSignalSpy duracao(store.get(), &PedidoStore::duracaoPreparoChanged);
        store->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(store->duracaoPreparo(), std::nullopt);
        QCOMPARE(duracao.size(), 1);

        // A later finish time moves the last one.
        store->itens()[2]->setDataHoraFinalizadoPreparo(hoje(10, 40));
        QCOMPARE(store->dataHoraUltimoItemFinalizado(), std::optional(hoje(10, 40)));
        // The order was taken out of finalizado above, so it has to return there before a duration
        // exists again.
        store->setStatus(StatusPedidoEnum::finalizado);
        // Thirty-five minutes is c's own span, 10:05 to 10:40. Counting from the order's first
        // item at 10:00 would give 40.
        QCOMPARE(store->duracaoPreparo(), std::optional<std::chrono::milliseconds>(35min));
    }

    // A later version of the order lands in the same store: an item the source sent again keeps
    // its store (matched by id, a repeated id in turn), new ones come in, gone ones go.
    void updateKeepsTheItemsStores_data() {
        // All rows start from the same three items: X-Bacon with id a, Suco with id b and
        // X-Salada, again with id a. Positions 0, 1 and 2 in mantidos refer to that list.
        QTest::addColumn<QList<ItemPedidoEntity>>("depois");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QList<int>>("mantidos"); // position before of each item after, or -1
        const ItemPedidoEntity a = item("X-Bacon", "a"), b = item("Suco", "b");
        const ItemPedidoEntity a2 = item("X-Salada", "a");
        ItemPedidoEntity pronto = a;
        pronto.status = StatusPedidoEnum::finalizado;
        QTest::newRow("item changed")
            << QList{pronto, b, a2} << QStringList{"a", "b", "a"} << QList{0, 1, 2};
        QTest::newRow("item added") << QList{a, b, a2, item("Água", "c")}
                                    << QStringList{"a", "b", "a", "c"} << QList{0, 1, 2, -1};
        // The id decides, not the description. With X-Bacon gone, X-Salada is now the first item
        // with id a, so it takes over the store at position 0 and the one at position 2 is
        // dropped.
        QTest::newRow("item gone") << QList{b, a2} << QStringList{"b", "a"} << QList{1, 0};
        // The two items with id a swap places, but ids are matched in turn, so the stores stay
        // where they are and take each other's values. The list of stores does not change.
        QTest::newRow("reordered")
            << QList{a2, b, a} << QStringList{"a", "b", "a"} << QList{0, 1, 2};
        // A composed item is another kind of line: it gets a store of its own.
        QTest::newRow("now composed") << QList{misto("X-Bacon", "a", {"Calabresa"}), b, a2}
                                      << QStringList{"a", "b", "a"} << QList{-1, 1, 0};
    }
    void updateKeepsTheItemsStores() {
        QFETCH(QList<ItemPedidoEntity>, depois);
        QFETCH(QStringList, itens);
        QFETCH(QList<int>, mantidos);
        const auto store =
            criar(pedido({item("X-Bacon", "a"), item("Suco", "b"), item("X-Salada", "a")}));
        // A copy of the pointers before the update, used to compare identity. Some of them may be
        // dangling later, so they are compared and not dereferenced.
        const QList<ItemPedidoStore *> antes = store->itens();
        // QPointer turns null when its object is destroyed, which shows whether a dropped store
        // was really freed.
        QList<QPointer<ItemPedidoStore>> vivos(antes.cbegin(), antes.cend());
        QSignalSpy lista(store.get(), &PedidoStore::itensChanged);

        // Starting from the store's own record keeps the other fields equal, so the items are the
        // sole difference.
        PedidoEntity registro = store->registro();
        registro.itens = depois;
        QVERIFY(store->atualizar(registro));
        QCOMPARE(externalIds(store->itens()), itens);
        QCOMPARE(store->registro(), registro);
        // Stays true when each item keeps its store at the same position and none was added or
        // removed. For the row with mantidos 1, 0 it turns false at once, and one list signal is
        // expected.
        bool mesmaLista = true;
        for (qsizetype i = 0; i < mantidos.size(); ++i) {
            const int antiga = mantidos[i];
            if (antiga >= 0)
                QCOMPARE(store->itens()[i], antes[antiga]);
            else
                QVERIFY(!antes.contains(store->itens()[i]));
            // Keeping the store is not enough: it must also have taken the new values of its item.
            QCOMPARE(store->itens()[i]->toEntity(), depois[i]);
            mesmaLista = mesmaLista && antiga == i;
        }
        mesmaLista = mesmaLista && antes.size() == store->itens().size();
        // An update that merely writes new values into the same stores must not announce a new
        // list, or views would rebuild it for nothing.
        QCOMPARE(lista.size(), mesmaLista ? 0 : 1);
        // Dropped stores are deleted through deleteLater, which waits for an event loop. None runs
        // here, so the deferred deletions are carried out by hand before checking who is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (qsizetype i = 0; i < antes.size(); ++i)
            QCOMPARE(vivos[i].isNull(), !store->itens().contains(antes[i]));
        // Applying the same record again changes nothing and says so with false.
        QCOMPARE(store->atualizar(registro), false);
    }

    // What the card shows from the items follows an update like any other change.
    void updateReachesWhatIsDerived() {
        // The finished item gives the stopped clock its five minutes, from 10:00 to 10:05, whereas
        // now is 10:30.
        ItemPedidoEntity a = item("X-Bacon", "a", StatusPedidoEnum::finalizado);
        a.dataHoraPedido = hoje(10, 0);
        a.dataHoraFinalizadoPreparo = hoje(10, 5);
        const auto store = criar(pedido({a, item("X-Bacon", "b", StatusPedidoEnum::finalizado)}));
        QCOMPARE(store->formattedTime(), "00:05");
        QCOMPARE(linhas(*store), (QStringList{"2x X-Bacon [finalizado]"}));
        // Kept to check later that the merged line is still the same object after the update.
        ItemPedidoStore *linha = store->itensAguardando().first();
        QSignalSpy status(store.get(), &PedidoStore::statusChanged);

        // The finished order's stopped clock takes the new finish time; the merged line stays.
        PedidoEntity registro = store->registro();
        registro.itens[0].dataHoraFinalizadoPreparo = hoje(10, 9);
        // The added item is finished too, so the order's status does not move and the spy stays at
        // 0, while the merged line grows from 2 to 3.
        registro.itens << item("X-Bacon", "c", StatusPedidoEnum::finalizado);
        store->atualizar(registro);
        QCOMPARE(store->formattedTime(), "00:09");
        QCOMPARE(linhas(*store), (QStringList{"3x X-Bacon [finalizado]"}));
        QCOMPARE(store->itensAguardando().first(), linha);
        QCOMPARE(status.size(), 0);

        // A new item waiting reopens the order, and its clock runs again.
        registro.itens << item("Suco", "d");
        store->atualizar(registro);
        // Finished items beside a waiting one make the order emAndamento, the same rule as for a
        // new order.
        QCOMPARE(store->status(), StatusPedidoEnum::emAndamento);
        QVERIFY(store->timerAtivo());
        QCOMPARE(linhas(*store), (QStringList{"3x X-Bacon [finalizado]", "1x Suco [aguardando]"}));

        // Every item deleted at the point of sale: the order is cancelled.
        for (ItemPedidoEntity &item : registro.itens)
            item.deletado = true;
        // All items deleted also makes the derived status finalizado, so cancelado is what sets
        // such an order apart, and it may not be advanced.
        store->atualizar(registro);
        QVERIFY(store->cancelado());
        QVERIFY(!store->podeAvancar());
    }

    void noFinishTimesNoDuration() {
        // Finished by status but without a recorded time. Both results must be empty, not zero,
        // because zero would read as an instant preparation.
        const auto store = criar(pedido({item("A", "a", StatusPedidoEnum::finalizado)}));
        QVERIFY(store->finalizado());
        QCOMPARE(store->dataHoraUltimoItemFinalizado(), std::nullopt);
        QCOMPARE(store->duracaoPreparo(), std::nullopt);
    }

    void flagActions() {
        const auto store = criar(pedido({item("X", "a")}));
        QSignalSpy alterando(store.get(), &PedidoStore::alterandoStatusChanged);
        // alterandoStatus is true while either flag is up. Lowering one with the other still
        // raised must not clear it.
        store->setAvancandoEtapa(true);
        QVERIFY(store->avancandoEtapa() && store->alterandoStatus());
        store->setVoltandoEtapa(true);
        QVERIFY(store->alterandoStatus());
        store->setAvancandoEtapa(false);
        QVERIFY(store->alterandoStatus());
        store->setVoltandoEtapa(false);
        QVERIFY(!store->alterandoStatus());
        // Four writes but two changes of the combined value: it goes up with the first flag and
        // down with the last.
        QCOMPARE(alterando.size(), 2);

        QSignalSpy animacao(store.get(), &PedidoStore::fazerAnimacaoChanged);
        // The toggle returns the new value, so it gives true and then false, with one signal for
        // each.
        QVERIFY(store->toggleAnimacao());
        QVERIFY(store->fazerAnimacao());
        QVERIFY(!store->toggleAnimacao());
        QCOMPARE(animacao.size(), 2);
    }

    // Each row lists the items; the expected lines read "quantity x description [status]".
    void merging_data() {
        // Items share a line when what the kitchen reads is equal; the id, quantity and order time
        // do not count. The rows vary one thing at a time from a plain X-Bacon.
        QTest::addColumn<QList<ItemPedidoEntity>>("itens");
        QTest::addColumn<QStringList>("esperado");

        const ItemPedidoEntity bacon = item("X-Bacon", "a");
        // Takes the item by value and returns the changed copy, so the constant bacon can be
        // reused in the rows.
        auto comId = [](ItemPedidoEntity e, const QString &id) {
            e.externalId = id;
            return e;
        };
        QTest::newRow("três iguais") << QList{bacon, comId(bacon, "b"), comId(bacon, "c")}
                                     << QStringList{"3x X-Bacon [aguardando]"};

        // The odd one stands between two equal items. The third still joins the first line, so
        // equal items need not be neighbours, and the lines are ordered by their first item.
        ItemPedidoEntity emPreparo = comId(bacon, "b");
        emPreparo.status = StatusPedidoEnum::emAndamento;
        QTest::newRow("status diferente")
            << QList{bacon, emPreparo, comId(bacon, "c")}
            << QStringList{"2x X-Bacon [aguardando]", "1x X-Bacon [emAndamento]"};

        // Add-ons are compared without regard to their order, but their contents must match in
        // full, as the next two rows show.
        QTest::newRow("complementos em outra ordem")
            << QList{comComplementos(bacon, {"Ovo", "Queijo"}),
                     comComplementos(comId(bacon, "b"), {"Queijo", "Ovo"})}
            << QStringList{"2x X-Bacon [aguardando]"};
        QTest::newRow("complementos diferentes")
            << QList{comComplementos(bacon, {"Ovo"}),
                     comComplementos(comId(bacon, "b"), {"Queijo"})}
            << QStringList{"1x X-Bacon [aguardando]", "1x X-Bacon [aguardando]"};
        QTest::newRow("complementos a mais")
            << QList{comComplementos(bacon, {"Ovo"}),
                     comComplementos(comId(bacon, "b"), {"Ovo", "Queijo"})}
            << QStringList{"1x X-Bacon [aguardando]", "1x X-Bacon [aguardando]"};

        // Three decimal places mark a product sold by fraction, such as by weight. Two portions of
        // 0.5 stay two lines instead of becoming 1.
        ItemPedidoEntity pesado = item("Picanha", "p");
        pesado.numeroCasasDecimais = 3;
        pesado.quantidade = 0.5;
        QTest::newRow("unidade fracionada")
            << QList{pesado, comId(pesado, "q")}
            << QStringList{"0.5x Picanha [aguardando]", "0.5x Picanha [aguardando]"};

        ItemPedidoEntity comNota = comId(bacon, "b");
        comNota.observacao = QStringLiteral("Sem cebola");
        // A note that is present but empty differs from no note at all. Of the four items, the two
        // without a note merge and the other two stand alone.
        ItemPedidoEntity notaVazia = comId(bacon, "c");
        notaVazia.observacao = QString();
        QTest::newRow("observações")
            << QList{bacon, comNota, notaVazia, comId(bacon, "d")}
            << QStringList{"2x X-Bacon [aguardando]", "1x X-Bacon [aguardando]",
                           "1x X-Bacon [aguardando]"};

        // A deleted item keeps a line of its own, so its quantity is not added to what still has
        // to be prepared.
        ItemPedidoEntity deletado = comId(bacon, "b");
        deletado.deletado = true;
        QTest::newRow("deletado à parte")
            << QList{bacon, deletado, comId(bacon, "c")}
            << QStringList{"2x X-Bacon [aguardando]", "1x X-Bacon [aguardando]"};

        // One unit and two units give 3 on the line, although the second item was ordered at a
        // different time.
        ItemPedidoEntity dois = comId(bacon, "b");
        dois.quantidade = 2;
        dois.dataHoraPedido = hoje(11, 0);
        QTest::newRow("quantidades somadas, horários ignorados")
            << QList{item("Suco", "s"), bacon, dois}
            << QStringList{"1x Suco [aguardando]", "3x X-Bacon [aguardando]"};

        // Two composed items stay apart even with the same name and the same flavours.
        const ItemPedidoEntity pizza = misto("Pizza", "m", {"Calabresa", "Atum"});
        QTest::newRow("compostos nunca juntos")
            << QList{pizza, comId(pizza, "n")}
            << QStringList{"1x Pizza [aguardando]", "1x Pizza [aguardando]"};
        // A single product named like a composed one must not add its quantity to it.
        QTest::newRow("simples não entra no composto")
            << QList{pizza, item("Pizza", "p")}
            << QStringList{"1x Pizza [aguardando]", "1x Pizza [aguardando]"};
    }
    void merging() {
        QFETCH(QList<ItemPedidoEntity>, itens);
        QFETCH(QStringList, esperado);
        const auto store = criar(pedido(itens));
        // Compares the whole list, so the order of the lines is checked along with their contents.
        QCOMPARE(linhas(*store), esperado);
        // The order's own items keep their quantities.
        for (int i = 0; i < itens.size(); ++i)
            QCOMPARE(store->itens()[i]->quantidade(), itens[i].quantidade);
    }

    void linesAreCopies() {
        const auto store = criar(pedido({item("X-Bacon", "a"), item("X-Bacon", "b"),
                                         misto("Pizza", "m", {"Calabresa", "Atum"})}));
        const QList<ItemPedidoStore *> lista = store->itensAguardando();
        // Two lines from three items: the merged X-Bacon and the pizza.
        QCOMPARE(lista.size(), 2);
        for (ItemPedidoStore *linha : lista) {
            // The pizza merges with nothing and its line is a copy all the same. The writes of 10
            // must therefore leave all the order's items at 1.
            QVERIFY(!store->itens().contains(linha));
            linha->setQuantidade(10);
        }
        for (const ItemPedidoStore *item : store->itens())
            QCOMPARE(item->quantidade(), 1.0);
    }

    // A status change of one merged item splits its line: only the rows concerned are signalled,
    // and the line that stays keeps its store.
    void linesFollowTheItems() {
        const auto store = criar(pedido(
            {item("X-Bacon", "a"), item("X-Bacon", "b"), item("X-Bacon", "c"), item("Suco", "s")}));
        ObjectListModel *model = store->itensAguardandoModel();
        // Watches the model during the whole test and reports through QtTest when its signals and
        // row counts do not agree.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two lines at the start: three X-Bacon at row 0 and one Suco at row 1.
        const QList<ItemPedidoStore *> antes = store->itensAguardando();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy quantidade(antes[0], &ItemPedidoStore::quantidadeChanged);
        QSignalSpy sucoStatus(antes[1], &ItemPedidoStore::statusChanged);

        // The middle item leaves its group, so the line of 3 becomes 2 and a new line for it
        // appears right after, ahead of Suco.
        store->itens()[1]->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(linhas(*store), (QStringList{"2x X-Bacon [aguardando]", "1x X-Bacon [emAndamento]",
                                              "1x Suco [aguardando]"}));
        QCOMPARE(store->itensAguardando()[0], antes[0]);
        QCOMPARE(store->itensAguardando()[2], antes[1]);
        QCOMPARE(inserted.size(), 1);
        // Argument 1 of rowsInserted is the first new row. Row 1 means Suco was pushed down rather
        // than replaced.
        QCOMPARE(inserted[0][1].toInt(), 1);
        // The model itself reports no changed row: the line's new quantity is announced by its own
        // store, which the next check sees once.
        QCOMPARE(removed.size() + changed.size() + reset.size(), 0);
        QCOMPARE(quantidade.size(), 1);
        QCOMPARE(sucoStatus.size(), 0);

        // Back together: the extra line goes, the first is updated in place.
        store->itens()[1]->setStatus(StatusPedidoEnum::aguardando);
        QCOMPARE(linhas(*store), (QStringList{"3x X-Bacon [aguardando]", "1x Suco [aguardando]"}));
        // Compares pointers, so both original line objects must be back in their original places.
        QCOMPARE(store->itensAguardando(), antes);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);

        // The first item changing moves the head of the group to the next one.
        store->itens()[0]->setStatus(StatusPedidoEnum::finalizado);
        QCOMPARE(linhas(*store), (QStringList{"1x X-Bacon [finalizado]", "2x X-Bacon [aguardando]",
                                              "1x Suco [aguardando]"}));
        // The line at row 0 keeps its store and becomes the finished item's line, going from 3 to
        // 1. The remaining two get a line below it.
        QCOMPARE(store->itensAguardando()[0], antes[0]);
    }

    // Every value of a copied item reaches its line, the finish time included.
    void linesShowLaterValues() {
        const auto store = criar(pedido({item("X-Bacon", "a"), item("X-Bacon", "b")}));
        ItemPedidoStore *linha = store->itensAguardando()[0];
        QSignalSpy fim(linha, &ItemPedidoStore::dataHoraFinalizadoPreparoChanged);
        store->itens()[0]->setDataHoraFinalizadoPreparo(hoje(10, 50));
        // The line is a copy made earlier, so this shows that the time written to the first item
        // is carried over to it, with one signal.
        QCOMPARE(linha->dataHoraFinalizadoPreparo(), std::optional(hoje(10, 50)));
        QCOMPARE(fim.size(), 1);
        store->itens()[1]->setQuantidade(4);
        // One from the first item plus the new 4 from the second. Neither the finish time nor the
        // quantity is part of what makes items equal, so they stay on one line.
        QCOMPARE(linha->quantidade(), 5.0);
        QCOMPARE(store->itensAguardando().size(), 1);
    }

    // One recomputation per action, however many items it writes.
    void actionGroupsTheRecomputation() {
        const auto store =
            criar(pedido({item("X-Bacon", "a"), item("X-Bacon", "b"), item("X-Bacon", "c")}));
        ObjectListModel *model = store->itensAguardandoModel();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        {
            // Changes are held back until this object is destroyed, so the inner block has to end
            // before the results are read.
            const PropertyUpdateGroup acao;
            for (ItemPedidoStore *item : store->itens())
                item->setStatus(StatusPedidoEnum::emAndamento);
        }
        QCOMPARE(linhas(*store), QStringList{"3x X-Bacon [emAndamento]"});
        // Done one by one, the first write would split the line and add a row that the last write
        // removes again. Grouped, the three items move together and no row comes or goes.
        QCOMPARE(inserted.size() + removed.size(), 0);
    }

    // Every store of an order, down to a flavour's add-ons, can take part in a grouped write.
    void storesReserveTheirBindings() {
        ItemPedidoEntity pizza = misto("Pizza", "m", {"Calabresa", "Atum"});
        // The nested add-on makes the loops below reach the deepest level, a flavour's own add-on.
        pizza.sabores[0].complementos.append(
            ComplementoItemEntity{.descricao = u"Borda"_qs, .idItemPedido = u"m"_qs});
        ItemPedidoEntity bacon = comComplementos(item("X-Bacon", "a"), {"Ovo"});
        bacon.imagem = ItemPedidoImagemEntity{.urlImagem = "https://exemplo.com.br/bacon.png"};
        const auto store = criar(pedido({bacon, pizza}));
        // The shared options are included beside the order, and so is the image store of the first
        // item, the one item here that has an image.
        QList<QObject *> objetos{store.get(), OpcoesQuadro::instance(),
                                 store->itens()[0]->imagem()};
        // The lines are separate copies with children of their own, so they are walked as well as
        // the items.
        for (ItemPedidoStore *item : store->itens() + store->itensAguardando()) {
            objetos << item;
            for (ComplementoItemStore *complemento : item->complementos())
                objetos << complemento;
            for (SaborItemStore *sabor : item->sabores()) {
                objetos << sabor;
                for (ComplementoItemStore *complemento : sabor->complementos())
                    objetos << complemento;
            }
        }
        // as_const keeps the loop from detaching the list. A failure names the class whose
        // bindings were not reserved.
        for (QObject *objeto : std::as_const(objetos))
            QVERIFY2(bindingsReserved(objeto), objeto->metaObject()->className());
    }

    void desagrupar() {
        // The order ends up with five items in four lines: a and b merged, c apart because of its
        // status, the pizza and the fractional Picanha.
        ItemPedidoEntity emPreparo = item("X-Bacon", "c", StatusPedidoEnum::emAndamento);
        ItemPedidoEntity pesado = item("Picanha", "p");
        pesado.numeroCasasDecimais = 3;
        const auto store = criar(pedido({item("X-Bacon", "a"), item("X-Bacon", "b"), emPreparo,
                                         misto("Pizza", "m", {"Calabresa", "Atum"}), pesado}));
        const QList<ItemPedidoStore *> lista = store->itensAguardando();
        QCOMPARE(lista.size(), 4);

        // Turns a line back into the order's own items behind it. With true as second argument the
        // status is left out of the comparison, so c joins a and b.
        QCOMPARE(externalIds(store->desagruparItensByItem(lista[0])), (QStringList{"a", "b"}));
        QCOMPARE(externalIds(store->desagruparItensByItem(lista[0], true)),
                 (QStringList{"a", "b", "c"}));
        QCOMPARE(externalIds(store->desagruparItensByItem(lista[1])), QStringList{"c"});

        // A composed line maps to the order's own composed item.
        const QList<ItemPedidoStore *> pizza = store->desagruparItensByItem(lista[2]);
        QCOMPARE(pizza, QList{store->itens()[3]});

        // A fractional unit is never equal to anything: found by its id.
        QCOMPARE(store->desagruparItensByItem(lista[3]), QList{store->itens()[4]});

        // An item the order does not know stands for itself.
        ItemPedidoStore estranho(item("Outro", "z"));
        // The result is the very object passed in, not a copy and not an empty list, so a caller
        // has something to act on even for an unknown item.
        QCOMPARE(store->desagruparItensByItem(&estranho), QList{&estranho});
        ItemPedidoStore estranhoMisto(misto("Pizza", "zz", {"A", "B"}));
        QCOMPARE(store->desagruparItensByItem(&estranhoMisto), QList{&estranhoMisto});

        // The copy a details dialog finished: compared with its new status it matches no own item
        // and falls back to its id; ignoring the status it stands for every look-alike.
        const std::unique_ptr<ItemPedidoStore> copia(lista[0]->clone());
        copia->setStatus(StatusPedidoEnum::finalizado);
        QCOMPARE(externalIds(store->desagruparItensByItem(copia.get())), QStringList{"a"});
        QCOMPARE(externalIds(store->desagruparItensByItem(copia.get(), true)),
                 (QStringList{"a", "b", "c"}));
    }

    // A clock tick touches nothing but the clock text.
    void tickDoesNotRecomputeTheLines() {
        const auto store = criar(pedido({item("X-Bacon", "a"), item("X-Bacon", "b")}));
        ObjectListModel *model = store->itensAguardandoModel();
        const QList<ItemPedidoStore *> antes = store->itensAguardando();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy quantidade(antes[0], &ItemPedidoStore::quantidadeChanged);
        QSignalSpy texto(store.get(), &PedidoStore::formattedTimeChanged);
        // Three minutes give three changes of the text, one per minute, because it shows hours and
        // minutes.
        m_clock->advance(3min);
        QCOMPARE(texto.size(), 3);
        // Nor do the order's own status and flags, which the lines do not read.
        store->setAvancandoEtapa(true);
        // Changes the order's own status and not that of its items, so the merged lines have
        // nothing to follow.
        store->setStatus(StatusPedidoEnum::emAndamento);
        store->toggleAnimacao();
        QCOMPARE(inserted.size() + removed.size() + changed.size() + quantidade.size(), 0);
        // The line objects are still the same ones, in the same order, after the ticks and the
        // writes to the order.
        QCOMPARE(store->itensAguardando(), antes);
    }
};

// No display is needed, since the stores and the model run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestPedidoStore)
#include "tst_pedido_store.moc"
