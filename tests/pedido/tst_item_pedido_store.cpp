/*
 * Exercises ItemPedidoStore, the observable object built from an ItemPedidoEntity record. Records
 * go in through ItemPedidoStoreFactory::fromEntity or the constructor and come back through
 * toEntity, so a round trip compared with == covers the fields at once. The other tests look at
 * single getters, at how deep a clone goes, at the values derived from the status and at which
 * signals a write emits. The stores are built without a parent, so the tests own them through
 * unique_ptr or keep them on the stack.
 */
#include "pedido_fixtures.h"

#include "app/modules/pedido/item/item_pedido_store.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Fixtures;

class TestItemPedidoStore : public QObject {
    Q_OBJECT

    // An item with every field filled, two flavours and one add-on.
    static ItemPedidoEntity completo() {
        // misto produces a multissabor item whose flavours point back to it, here by the id it-9.
        // The lines below fill the remaining fields with values unlike those of a plain item, so a
        // field lost in conversion shows up in the comparison.
        ItemPedidoEntity entidade = misto("Pizza G", "it-9", {"Calabresa", "Marguerita"});
        // The length 4 is given outright: one escaped byte and three letters. The escape stops at
        // P, which is not a hexadecimal digit.
        entidade.imagem = ItemPedidoImagemEntity{.bytesImagem = QByteArray("\x89PNG", 4),
                                                 .urlImagem = QStringLiteral("http://x/p.png")};
        entidade.descricaoDetalhada = QStringLiteral("Pizza grande");
        entidade.quantidade = 2;
        entidade.complementos = {{.descricao = "Borda recheada", .idItemPedido = "it-9"}};
        entidade.sabores[0].complementos = {{.descricao = "Cebola", .idItemPedido = "it-9-1"}};
        entidade.sabores[1].observacao = QStringLiteral("Sem tomate");
        entidade.observacao = QStringLiteral("Bem assada");
        entidade.modoPreparo = QStringLiteral("Forno a lenha");
        entidade.ingredientes = QStringLiteral("Massa, molho");
        entidade.status = StatusPedidoEnum::emAndamento;
        entidade.deletado = true;
        entidade.codigoPedido = QStringLiteral("B2");
        entidade.numeroCasasDecimais = 0;
        entidade.dataHoraFinalizadoPreparo = hoje(10, 20);
        return entidade;
    }

private slots:
    void toEntityGivesBackTheRecord_data() {
        QTest::addColumn<ItemPedidoEntity>("entidade");
        QTest::newRow("completo") << completo();
        QTest::newRow("simples") << item("Coca-Cola", "it-1");
        // An image with an address and no bytes: the missing bytes must come back as missing, not
        // as an empty array.
        ItemPedidoEntity soUrl = item("Suco", "it-2");
        soUrl.imagem = ItemPedidoImagemEntity{.urlImagem = QStringLiteral("http://x/s.png")};
        QTest::newRow("imagem só com endereço") << soUrl;
        ItemPedidoEntity combo = misto("Combo", "it-3", {"Lanche", "Batata"});
        // misto yields multissabor, so the type is changed on the item and on both parts. The
        // parts store their owner's type themselves, and a store that filled it in with a fixed
        // value would fail this row.
        combo.tipoItem = TipoItemEnum::combo;
        combo.sabores[0].tipoItem = TipoItemEnum::combo;
        combo.sabores[1].tipoItem = TipoItemEnum::combo;
        QTest::newRow("combo") << combo;
    }
    void toEntityGivesBackTheRecord() {
        QFETCH(ItemPedidoEntity, entidade);
        // The factory hands back a bare pointer to an object without a parent, so the unique_ptr
        // is its sole owner.
        const std::unique_ptr<ItemPedidoStore> store(ItemPedidoStoreFactory::fromEntity(entidade));
        QVERIFY(store->toEntity() == entidade);
    }

    void fieldsComeFromTheRecord() {
        const ItemPedidoEntity entidade = completo();
        const std::unique_ptr<ItemPedidoStore> store(ItemPedidoStoreFactory::fromEntity(entidade));
        QCOMPARE(store->descricao(), "Pizza G");
        QCOMPARE(store->quantidade(), 2.0);
        QCOMPARE(store->status(), StatusPedidoEnum::emAndamento);
        QVERIFY(store->deletado());
        QCOMPARE(store->codigoPedido(), "B2");
        QCOMPARE(store->tipoItem(), TipoItemEnum::multissabor);
        // Checked before the next two lines, which dereference the image store; it is null for an
        // item without an image.
        QVERIFY(store->imagem());
        QCOMPARE(store->imagem()->bytes(), entidade.imagem->bytesImagem);
        QCOMPARE(store->imagem()->url(), entidade.imagem->urlImagem);
        QCOMPARE(store->complementos().size(), 1);
        QCOMPARE(store->complementos()[0]->descricao(), "Borda recheada");
        QCOMPARE(store->sabores().size(), 2);
        // A flavour's tipoItem in the record is read from its store as tipoItemOwner.
        QCOMPARE(store->sabores()[0]->tipoItemOwner(), TipoItemEnum::multissabor);
        QCOMPARE(store->sabores()[0]->complementos()[0]->descricao(), "Cebola");
        QCOMPARE(store->sabores()[1]->observacao(), std::optional<QString>("Sem tomate"));
        QCOMPARE(store->sabores()[1]->idItemMisto(), "it-9");
        QVERIFY(store->isMisto());
        // The flag is not filled from the record: it belongs to the store and starts false.
        QVERIFY(!store->alterandoStatus());
    }

    void imagemByAddressOnlyKeepsNoBytes() {
        ItemPedidoEntity entidade = item("Suco", "it-2");
        entidade.imagem = ItemPedidoImagemEntity{.urlImagem = QStringLiteral("http://x/s.png")};
        const std::unique_ptr<ItemPedidoStore> store(ItemPedidoStoreFactory::fromEntity(entidade));
        // Goes through the record twice, entity to store to entity to store, so a change made on
        // the way back would also be caught.
        const std::unique_ptr<ItemPedidoStore> volta(
            ItemPedidoStoreFactory::fromEntity(store->toEntity()));
        QCOMPARE(volta->imagem()->url(), std::optional<QString>("http://x/s.png"));
        QCOMPARE(volta->imagem()->bytes(), std::nullopt);

        // No image in the record gives a null image store, and converting back leaves the optional
        // empty.
        const std::unique_ptr<ItemPedidoStore> semImagem(
            ItemPedidoStoreFactory::fromEntity(item("Água", "it-3")));
        QCOMPARE(semImagem->imagem(), nullptr);
        QVERIFY(!semImagem->toEntity().imagem);
        QVERIFY(!semImagem->isMisto());
    }

    void cloneIsIndependent() {
        ItemPedidoStore original(completo());
        // Set before cloning to show that the clone takes the record's values but not this passing
        // state: the copy starts with false.
        original.setAlterandoStatus(true);
        const std::unique_ptr<ItemPedidoStore> copia(original.clone());
        QVERIFY(copia->toEntity() == original.toEntity());
        QVERIFY(!copia->alterandoStatus());
        QCOMPARE(copia->parent(), nullptr);
        // Comparing addresses shows that the image, flavours and add-ons are new objects. Sharing
        // them would let a write to the copy reach the original and leave two owners for one
        // child.
        QVERIFY(copia->imagem() != original.imagem());
        for (int i = 0; i < 2; ++i)
            QVERIFY(copia->sabores()[i] != original.sabores()[i]);
        QVERIFY(copia->complementos()[0] != original.complementos()[0]);

        // Writing 5 to the copy must leave the original at 2, and the same holds for the status.
        copia->setQuantidade(5);
        copia->setStatus(StatusPedidoEnum::finalizado);
        QCOMPARE(original.quantidade(), 2.0);
        QCOMPARE(original.status(), StatusPedidoEnum::emAndamento);

        // With a parent given, the clone belongs to it and is destroyed with dono at the end of
        // the test, so its pointer needs no holder.
        QObject dono;
        QCOMPARE(original.clone(&dono)->parent(), &dono);
    }

    void statusDerivations_data() {
        QTest::addColumn<StatusPedidoEnum>("status");
        QTest::addColumn<StatusPedidoEnum>("proximo");
        QTest::addColumn<StatusPedidoEnum>("anterior");
        QTest::addColumn<bool>("emAndamento");
        QTest::addColumn<bool>("finalizado");
        // The three statuses form a ring, so the one before aguardando is finalizado and the one
        // after finalizado is aguardando.
        QTest::newRow("aguardando") << StatusPedidoEnum::aguardando << StatusPedidoEnum::emAndamento
                                    << StatusPedidoEnum::finalizado << false << false;
        QTest::newRow("emAndamento")
            << StatusPedidoEnum::emAndamento << StatusPedidoEnum::finalizado
            << StatusPedidoEnum::aguardando << true << false;
        QTest::newRow("finalizado") << StatusPedidoEnum::finalizado << StatusPedidoEnum::aguardando
                                    << StatusPedidoEnum::emAndamento << false << true;
    }
    void statusDerivations() {
        QFETCH(StatusPedidoEnum, status);
        QFETCH(StatusPedidoEnum, proximo);
        QFETCH(StatusPedidoEnum, anterior);
        QFETCH(bool, emAndamento);
        QFETCH(bool, finalizado);
        // Reached by a status change, so the derived values are seen to follow it.
        ItemPedidoStore store(item("X", "1", status.proximo()));
        // The setter returns the status now in force. Since the store started one step ahead, this
        // is a real change in each row: for aguardando it goes from emAndamento to aguardando.
        QCOMPARE(store.setStatus(status), status);
        QCOMPARE(store.status(), status);
        QCOMPARE(store.proximoStatus(), proximo);
        QCOMPARE(store.statusAnterior(), anterior);
        QCOMPARE(store.emAndamento(), emAndamento);
        QCOMPARE(store.finalizado(), finalizado);
    }

    void notifiesOnlyRealChanges() {
        ItemPedidoStore store(item("X", "1"));
        QSignalSpy status(&store, &ItemPedidoStore::statusChanged);
        QSignalSpy finalizado(&store, &ItemPedidoStore::finalizadoChanged);
        QSignalSpy emAndamento(&store, &ItemPedidoStore::emAndamentoChanged);
        QSignalSpy proximo(&store, &ItemPedidoStore::proximoStatusChanged);
        QSignalSpy quantidade(&store, &ItemPedidoStore::quantidadeChanged);
        QSignalSpy fim(&store, &ItemPedidoStore::dataHoraFinalizadoPreparoChanged);
        QSignalSpy alterando(&store, &ItemPedidoStore::alterandoStatusChanged);

        // These four writes repeat what a plain item already holds: waiting, one unit, no finish
        // time, flag down. The sum of the spies must therefore stay at 0.
        store.setStatus(StatusPedidoEnum::aguardando);
        store.setQuantidade(1);
        store.setDataHoraFinalizadoPreparo(std::nullopt);
        // The setter returns the flag's value, not whether it changed, so false here and true
        // further down are both the value written.
        QVERIFY(!store.setAlterandoStatus(false));
        QCOMPARE(status.size() + quantidade.size() + fim.size() + alterando.size(), 0);

        store.setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(status.size(), 1);
        QCOMPARE(emAndamento.size(), 1);
        // The status moved from aguardando to emAndamento, and finalizado was false before and
        // after. A derived property stays silent when its own result is the same.
        QCOMPARE(finalizado.size(), 0);
        // The next status went from emAndamento to finalizado, so this derived value did change.
        QCOMPARE(proximo.size(), 1);

        store.setQuantidade(3);
        store.setDataHoraFinalizadoPreparo(hoje(11, 0));
        QVERIFY(store.setAlterandoStatus(true));
        QCOMPARE(quantidade.size(), 1);
        QCOMPARE(fim.size(), 1);
        QCOMPARE(alterando.size(), 1);
        QCOMPARE(store.dataHoraFinalizadoPreparo(), std::optional(hoje(11, 0)));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestItemPedidoStore)
#include "tst_item_pedido_store.moc"
