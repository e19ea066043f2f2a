/*
 * Drives a PedidoController against a fake source and checks what the board then holds: rows, the
 * identity and state of each order's store, counters, error text, sounds and the writes sent out.
 * All tests but one build a Fixture and fill it through montar, then act as the source (alterar,
 * remover, reconectar, reportar, desvincular) or as the screen (load, alterarStatusProducao,
 * alterarStatusItem). Orders are written as keys such as "7:A", turned into records by the helpers
 * and read back from the model. Removed stores are deleted late, so checks on their deletion come
 * after apagarAdiados.
 */
#include "app/modules/pedido/stores/pedido_em_tela.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "board_fixture.h"
#include "utils/core/binding_reserve.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace Board;

namespace {
// Keeps the recorded order, so one comparison against an expected list catches a missing, an extra
// and a misplaced event alike.
QStringList textos(const QList<ColetaDados::DadosEvento> &eventos) {
    QStringList resultado;
    for (const ColetaDados::DadosEvento &evento : eventos)
        resultado.append(evento.evento);
    return resultado;
}

// Ids come out in list order and repeats are kept. The item-write tests compare the whole list, so
// a write that reaches one item too many fails just like one that misses an item.
QStringList idsDe(const QList<ItemPedidoEntity> &itens) {
    QStringList resultado;
    for (const ItemPedidoEntity &item : itens)
        resultado.append(item.externalId);
    return resultado;
}

// "7:A+" is batch A of service 7 with a second item, "7:A*" with its item's quantity doubled,
// "7:A-" with its item deleted, "7:A" as the board first got it.
PedidoEntity editado(const QString &chave) {
    // Everything after the colon is cut to its first letter, which drops the suffix: "7:A+" gives
    // "A+" and then "A". A batch code in these keys must therefore be a single letter.
    const QString lote = chave.section(u':', 1).left(1);
    // Only "+" asks for two items. Item ids are service, batch and a position from 0, so "7:A+"
    // holds 7A0 and 7A1, while "7:A" holds 7A0 alone. The suffix is read from the whole key, since
    // `lote` no longer has it.
    PedidoEntity pedido = registro(chave.section(u':', 0, 0), lote, StatusPedidoEnum::aguardando,
                                   chave.endsWith(u'+') ? 2 : 1);
    // Indexing item 0 here and below relies on the record having at least one item, which the
    // count of 1 or 2 above gives.
    if (chave.endsWith(u'*'))
        pedido.itens[0].quantidade = 2;
    if (chave.endsWith(u'-'))
        pedido.itens[0].deletado = true;
    return pedido;
}

// The board's items carrying `alteracao`, as "7:A/7A1".
QStringList marcados(const ObjectListModel *pedidos, ItemPedidoStore::Alteracao alteracao) {
    // Results follow board order and then item order within an order, so expected lists in the
    // data rows must be written that way, as in "7:A/7A1" before "8:B/8B1".
    QStringList resultado;
    for (const PedidoStore *pedido : pedidos->as<PedidoStore>()) {
        for (const ItemPedidoStore *item : pedido->itens()) {
            // Compares for equality with one mark, so new and cancelled items need a call each. An
            // item without the wanted mark adds nothing, and a board with no marks gives an empty
            // list.
            if (item->alteracao() == alteracao)
                resultado.append(pedido->externalId() + u':' + pedido->codigoPedidoItem() + u'/' +
                                 item->externalId());
        }
    }
    return resultado;
}

// Unpacks an array from an event's detail into plain strings so that it can be compared with
// idsDe-style lists. Order is kept, and an element that is not a string would show up as an empty
// entry instead of vanishing.
QStringList textosDe(const ColetaDados::OrderedJsonValue &array) {
    QStringList resultado;
    for (const ColetaDados::OrderedJsonValue &valor : array.toArray())
        resultado.append(valor.toJsonValue().toString());
    return resultado;
}
} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot named before the suffix. That slot then runs once per row, and as the Fixture is a
// local, no row sees the board left by another.
class TstPedidoController : public QObject {
    Q_OBJECT

private slots:
    void loadFillsTheBoardSilently() {
        Fixture board;
        // The spy is attached before montar so that a sound played by the very first load would be
        // counted too. In the tests about notices it is attached after montar, to count only what
        // the notice causes.
        QSignalSpy sons(board.aviso.get(), &AvisoSonoroController::alertStarted);
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs, u"7:C"_qs}));

        QCOMPARE(chaves(board.controller->pedidos()),
                 (QStringList{u"7:A"_qs, u"8:B"_qs, u"7:C"_qs}));
        QVERIFY(!board.controller->loading());
        QCOMPARE(board.controller->error(), QString());
        QCOMPARE(board.controller->vinculacao()->nomeDispositivo(), u"Cozinha 1"_qs);
        // The pairing last looked up at the hub is for print point 5, the same id that
        // orderLevelChanges expects in the order write.
        QCOMPARE(board.hub->vinculacoesBuscadas.last().idPontoImpressao, u"5"_qs);
        // Polls with the event loop running instead of checking once, because listening may come
        // up a little later than the orders. Tests that send notices wait here first, or the
        // notice could find nobody listening.
        QTRY_VERIFY(board.hub->ouvindo());
        QCOMPARE(sons.size(), 0);

        // A reload replaces the list and still plays nothing.
        board.hub->pedidos = registros({u"9:D"_qs});
        // The new list shares no order with the old one, so this covers a full exchange of rows:
        // 9:D would sound as a notice, yet a load stays silent.
        await(board.controller->load());
        QCOMPARE(chaves(board.controller->pedidos()), QStringList{u"9:D"_qs});
        QCOMPARE(sons.size(), 0);
    }

    void loadFailures_data() {
        // One way to fail lies before the fetch and the other in it. Both texts carry the prefix
        // "Exception: ", which error() includes, while AppException::message(), checked further
        // down, gives the bare text.
        QTest::addColumn<bool>("vinculado");
        QTest::addColumn<QString>("erro");
        QTest::newRow("no pairing") << false << u"Exception: Aplicativo não está vinculado."_qs;
        QTest::newRow("fetch fails") << true << u"Exception: Servidor indisponível."_qs;
    }
    void loadFailures() {
        QFETCH(bool, vinculado);
        QFETCH(QString, erro);
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        // The pairing is taken away only after montar, so the board already holds 7:A. The fetch
        // is set to fail in this row as well; getting the pairing's error and not the server's
        // shows that the pairing is checked before any fetch.
        if (!vinculado)
            board.vinculacoes->armazenada.reset();
        board.hub->falhaGetAll = u"Servidor indisponível."_qs;

        // A failing load does not throw to its caller: the await returns normally and the failure
        // is read from error(), loading() and the connection status.
        await(board.controller->load());

        QCOMPARE(board.controller->error(), erro);
        QVERIFY(!board.controller->loading());
        QCOMPARE(board.controller->statusConexao(), StatusConexaoEnum::desconectado);
        // The board keeps what it had.
        QCOMPARE(chaves(board.controller->pedidos()), QStringList{u"7:A"_qs});

        // A later successful load clears the error.
        board.vinculacoes->armazenada = vinculacao(AplicativoEnum::zelmo);
        // Both causes are undone whichever row is running, so the load that follows can succeed in
        // either case.
        board.hub->falhaGetAll.reset();
        await(board.controller->load());
        QCOMPARE(board.controller->error(), QString());
    }

    // Built by hand, without the Fixture, because here the function that makes the source is
    // itself what fails, and the controller never gets a hub.
    void sourceThatCannotBeMadeEndsTheLoad() {
        FakeClock clock;
        auto vinculacoes = std::make_shared<FakeVinculacaoService>();
        vinculacoes->armazenada = vinculacao(AplicativoEnum::pindra);
        auto service =
            std::make_shared<PedidoService>([]() -> QCoro::Task<std::shared_ptr<PedidoHub>> {
                // With no co_await or co_return in its body, this lambda is a plain function and
                // not a coroutine. The exception leaves the call itself, before there is a task to
                // hold it, and load must still turn it into an error text.
                throw AppException(u"Aplicativo não suportado."_qs);
            });
        PedidoController controller(vinculacoes, service, nullptr,
                                    {[](QString) { return nada(); }, {}});
        await(controller.load());
        QCOMPARE(controller.error(), u"Exception: Aplicativo não suportado."_qs);
        QVERIFY(!controller.loading());
    }

    void changeNotices_data() {
        // `quadro` is the board before the notice, `aviso` the batches in the notice, `esperado`
        // the whole list afterwards and `som` whether a sound starts. The list and the sound are
        // separate answers: a row may be added in silence.
        QTest::addColumn<AplicativoEnum>("aplicativo");
        QTest::addColumn<QStringList>("quadro");
        QTest::addColumn<QStringList>("aviso");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("som");

        const QStringList doisLotes{u"7:A"_qs, u"7:B"_qs, u"8:C"_qs};
        // 7:B is already at row 1, so the expected list equals the starting one: the notice
        // neither moves it to the end nor adds a second row.
        QTest::newRow("known batch replaced in place")
            << AplicativoEnum::zelmo << doisLotes << QStringList{u"7:B"_qs} << doisLotes << false;
        // Two batches unknown to the board arrive in one notice. They go to the end in the order
        // of the notice, giving 7:A, 7:B, 8:C, 9:D, 9:E, and together start one sound, not two.
        QTest::newRow("new batches appended, one sound")
            << AplicativoEnum::zelmo << doisLotes << QStringList{u"9:D"_qs, u"9:E"_qs}
            << (doisLotes + QStringList{u"9:D"_qs, u"9:E"_qs}) << true;
        // Batch code A is already on the board, under service 7. The order 9:A still gets its own
        // row, because rows are told apart by service and batch, but the sound goes by the code
        // alone and stays off.
        QTest::newRow("known code of another service is not new")
            << AplicativoEnum::zelmo << doisLotes << QStringList{u"9:A"_qs}
            << (doisLotes + QStringList{u"9:A"_qs}) << false;
        // The reverse of the row above: service 7 is held but code D is not, so the batch is added
        // and the sound starts.
        QTest::newRow("on-premises: new batch of a held service")
            << AplicativoEnum::quastel << doisLotes << QStringList{u"7:D"_qs}
            << (doisLotes + QStringList{u"7:D"_qs}) << true;
    }
    void changeNotices() {
        QFETCH(AplicativoEnum, aplicativo);
        QFETCH(QStringList, quadro);
        QFETCH(QStringList, aviso);
        QFETCH(QStringList, esperado);
        QFETCH(bool, som);
        Fixture board;
        board.montar(aplicativo, registros(quadro));
        QTRY_VERIFY(board.hub->ouvindo());
        // Listens to the model for the rest of the test and fails it if row signals and contents
        // disagree, which a comparison of the final list could not reveal.
        QAbstractItemModelTester tester(board.controller->pedidos());
        // QPointer turns null when its object is deleted, so these can be asked later whether each
        // store lived on. A raw pointer would only dangle.
        QList<QPointer<PedidoStore>> antes;
        for (int row = 0; row < quadro.size(); ++row)
            antes.append(board.pedido(row));
        QSignalSpy sons(board.aviso.get(), &AvisoSonoroController::alertStarted);

        board.hub->alterar(registros(aviso));

        QCOMPARE(chaves(board.controller->pedidos()), esperado);
        QCOMPARE(sons.size(), som ? 1 : 0);
        for (int i = 0; i < quadro.size(); ++i) {
            if (esperado.contains(quadro[i])) {
                // Orders that stay keep their store, and their card, changed or not.
                QCOMPARE(board.pedido(int(esperado.indexOf(quadro[i]))), antes[i].data());
            } else {
                // Removed: stopped now, deleted once the loop runs.
                QVERIFY(!antes[i]->timerAtivo());
                QVERIFY(!board.controller->pedidos()->objects().contains(antes[i].data()));
            }
        }
        // A store could still be in the list and yet be queued for deletion. Running the queue now
        // shows that the orders kept above really stay alive.
        apagarAdiados();
        for (int i = 0; i < quadro.size(); ++i)
            QCOMPARE(antes[i].isNull(), !esperado.contains(quadro[i]));
    }

    // Edits of orders on the board, by a notice or by a reload: added items are marked and chime
    // once per notice; a reload marks only what really changed, silently; off, nothing at all.
    void editsOfHeldOrders_data() {
        // `minutos` goes to setMinutosAlteracao, where 5 turns the marks on and 0 turns them off.
        // `recarregar` chooses the way in, a reload or a notice, and `depois` lists edited keys as
        // `editado` reads them.
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("recarregar");
        QTest::addColumn<QStringList>("depois");
        QTest::addColumn<QStringList>("novos");
        QTest::addColumn<QStringList>("cancelados");
        QTest::addColumn<bool>("som");

        // The board starts with item 7A0 and the edited order brings 7A0 and 7A1. Only the id not
        // held before is marked, so the mark falls on 7A1.
        QTest::newRow("item added") << 5 << false << QStringList{u"7:A+"_qs}
                                    << QStringList{u"7:A/7A1"_qs} << QStringList{} << true;
        QTest::newRow("items added to two orders, one chime")
            << 5 << false << QStringList{u"7:A+"_qs, u"8:B+"_qs}
            << QStringList{u"7:A/7A1"_qs, u"8:B/8B1"_qs} << QStringList{} << true;
        // The quantity of 7A0 goes from 1 to 2 under the same id. That is neither an added nor a
        // cancelled item, so no mark and no sound.
        QTest::newRow("quantity changed")
            << 5 << false << QStringList{u"7:A*"_qs} << QStringList{} << QStringList{} << false;
        QTest::newRow("item cancelled") << 5 << false << QStringList{u"7:A-"_qs} << QStringList{}
                                        << QStringList{u"7:A/7A0"_qs} << false;
        // Two reasons to chime in one notice, an added item and an order new to the board, still
        // give one sound. The items of 9:C are not marked: the mark is for additions to an order
        // already held.
        QTest::newRow("new order among edits, one chime")
            << 5 << false << QStringList{u"7:A+"_qs, u"9:C"_qs} << QStringList{u"7:A/7A1"_qs}
            << QStringList{} << true;
        QTest::newRow("reload of the same orders") << 5 << true << QStringList{u"7:A"_qs, u"8:B"_qs}
                                                   << QStringList{} << QStringList{} << false;
        // Same edit as in the first row, but through a reload: the mark appears and the sound does
        // not, so the two are decided apart.
        QTest::newRow("reload with an added item")
            << 5 << true << QStringList{u"7:A+"_qs, u"8:B"_qs} << QStringList{u"7:A/7A1"_qs}
            << QStringList{} << false;
        // With 0 minutes an added item loses its chime as well as its mark.
        QTest::newRow("off: item added")
            << 0 << false << QStringList{u"7:A+"_qs} << QStringList{} << QStringList{} << false;
        QTest::newRow("off: item cancelled")
            << 0 << false << QStringList{u"7:A-"_qs} << QStringList{} << QStringList{} << false;
    }
    void editsOfHeldOrders() {
        QFETCH(int, minutos);
        QFETCH(bool, recarregar);
        QFETCH(QStringList, depois);
        QFETCH(QStringList, novos);
        QFETCH(QStringList, cancelados);
        QFETCH(bool, som);
        // The options are one instance shared by the whole process, so the value is set before the
        // board exists and must be put back afterwards.
        OpcoesQuadro::instance()->setMinutosAlteracao(minutos);
        // A failing QCOMPARE returns from the function at once. The guard reloads the options on
        // that path too; a plain call at the end would be skipped and the next tests would run
        // with this row's minutes.
        const auto restaurar = qScopeGuard([] { OpcoesQuadro::instance()->recarregar(); });
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        // The first load marks nothing.
        QCOMPARE(marcados(board.controller->pedidos(), ItemPedidoStore::Novo), QStringList());
        QSignalSpy sons(board.aviso.get(), &AvisoSonoroController::alertStarted);

        QList<PedidoEntity> registrosDepois;
        for (const QString &chave : depois)
            registrosDepois.append(editado(chave));
        // The same records take one of two routes: a reload reads them from the hub's list, while
        // a notice hands them straight to the listener.
        if (recarregar) {
            board.hub->pedidos = registrosDepois;
            await(board.controller->load());
        } else {
            board.hub->alterar(registrosDepois);
        }

        QCOMPARE(marcados(board.controller->pedidos(), ItemPedidoStore::Novo), novos);
        QCOMPARE(marcados(board.controller->pedidos(), ItemPedidoStore::Cancelado), cancelados);
        QCOMPARE(sons.size(), som ? 1 : 0);
        // Sent again, the same orders mark nothing more.
        if (!recarregar)
            board.hub->alterar(registrosDepois);
        QCOMPARE(marcados(board.controller->pedidos(), ItemPedidoStore::Novo), novos);
    }

    // A changed order is updated in its store: the list does not move at all, the card follows
    // the store's own signals.
    void changeUpdatesTheOrderInPlace() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        // Remembers which store is at row 0, so that the test can tell an update of that store
        // from its replacement by an equal one.
        const QPointer<PedidoStore> pedido = board.pedido(0);
        QSignalSpy inseridas(board.controller->pedidos(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removidas(board.controller->pedidos(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy alteradas(board.controller->pedidos(), &QAbstractItemModel::dataChanged);
        QSignalSpy status(pedido.data(), &PedidoStore::statusChanged);

        board.hub->alterar({registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento)});

        // The sum is 0 only if no row came, went or was reported as changed. Removing and
        // inserting the row again would end in the same list but be caught here.
        QCOMPARE(inseridas.size() + removidas.size() + alteradas.size(), 0);
        QCOMPARE(board.pedido(0), pedido.data());
        QCOMPARE(board.pedido(0)->status(), StatusPedidoEnum::emAndamento);
        // Exactly one signal: the store announces the new status once, even though the whole
        // record was sent again.
        QCOMPARE(status.size(), 1);
        // The counter is right although the list gave no row or data signal, so it cannot depend
        // on those signals alone. Code that changes how stores are updated has to keep it
        // informed.
        QCOMPARE(board.controller->quantidadeEmAndamento(), 1);
        // The changed card pulses; the untouched one does not.
        QVERIFY(board.pedido(0)->fazerAnimacao());
        QVERIFY(!board.pedido(1)->fazerAnimacao());
    }

    // A reload matches the fetched orders to the rows by order: every card keeps its store, a
    // changed one takes the fetched values, gone ones leave, new ones come in, and the model is
    // never reset.
    void reloadUpdatesTheBoardRowByRow() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs, u"9:C"_qs}));
        // Both models are watched, as the filtered one is derived from the full list and has to
        // stay consistent through each insert, move and removal.
        QAbstractItemModelTester tester(board.controller->pedidos());
        QAbstractItemModelTester testerFiltrados(board.controller->pedidosFiltrados());
        const QPointer<PedidoStore> igual = board.pedido(0);
        const QPointer<PedidoStore> mudou = board.pedido(1);
        const QPointer<PedidoStore> saiu = board.pedido(2);
        QSignalSpy resets(board.controller->pedidos(), &QAbstractItemModel::modelReset);
        QSignalSpy resetsFiltrados(board.controller->pedidosFiltrados(),
                                   &QAbstractItemModel::modelReset);

        // One order for each case: 7:A is unchanged, 8:B has a new status, 9:C is missing and 10:D
        // is new.
        board.hub->pedidos = {registro(u"7"_qs, u"A"_qs),
                              registro(u"8"_qs, u"B"_qs, StatusPedidoEnum::emAndamento),
                              registro(u"10"_qs, u"D"_qs)};
        await(board.controller->load());

        QCOMPARE(chaves(board.controller->pedidos()),
                 (QStringList{u"7:A"_qs, u"8:B"_qs, u"10:D"_qs}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(resetsFiltrados.size(), 0);
        QCOMPARE(board.pedido(0), igual.data());
        // A card that stays keeps its clock running. Stopping every timer during the reload and
        // forgetting to start it again would fail here.
        QVERIFY(igual->timerAtivo());
        QCOMPARE(board.pedido(1), mudou.data());
        QCOMPARE(board.pedido(1)->status(), StatusPedidoEnum::emAndamento);
        // Read before apagarAdiados, while the store that left still exists: it is flagged as
        // removed at once and deleted only when the loop runs. After the next line the pointer is
        // null.
        QVERIFY(saiu->removido());
        apagarAdiados();
        QVERIFY(saiu.isNull());
        QVERIFY(igual && mudou);

        // The fetched order wins when it differs from the board's.
        board.hub->pedidos = {registro(u"10"_qs, u"D"_qs), registro(u"7"_qs, u"A"_qs),
                              registro(u"8"_qs, u"B"_qs, StatusPedidoEnum::emAndamento)};
        // 10:D moves from the last row to the first and pushes the others down. 7:A is then at row
        // 1 with the same store as before, so reordering neither rebuilds cards nor resets the
        // model.
        await(board.controller->load());
        QCOMPARE(chaves(board.controller->pedidos()),
                 (QStringList{u"10:D"_qs, u"7:A"_qs, u"8:B"_qs}));
        QCOMPARE(board.pedido(1), igual.data());
        QCOMPARE(resets.size(), 0);

        // An order fetched twice is one card, at its first place, with its last record.
        board.hub->pedidos = {registro(u"7"_qs, u"A"_qs), registro(u"8"_qs, u"B"_qs),
                              registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento)};
        // Three records make two cards. 7:A stays at row 0, where its first record stands, and
        // gets emAndamento from its second record, the third in the list.
        await(board.controller->load());
        QCOMPARE(chaves(board.controller->pedidos()), (QStringList{u"7:A"_qs, u"8:B"_qs}));
        QCOMPARE(board.pedido(0), igual.data());
        QCOMPARE(igual->status(), StatusPedidoEnum::emAndamento);
    }

    // A line stands for the items merged into it, which share its status; a look-alike line of
    // another status, or a composed item with the same name, is not part of the write.
    void itemWriteReachesOnlyTheLinesItems_data() {
        QTest::addColumn<QString>("vizinho");
        QTest::newRow("look-alike line waiting") << u"aguardando"_qs;
        QTest::newRow("composed item of the same name") << u"composto"_qs;
    }
    void itemWriteReachesOnlyTheLinesItems() {
        QFETCH(QString, vizinho);
        Fixture board;
        // Three equal items, 7A0 to 7A2, would merge into a single line. The third is then changed
        // in one respect, by status or by composition, and that must be enough to keep it apart.
        PedidoEntity registroPedido = registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento, 3);
        if (vizinho == u"aguardando"_qs)
            registroPedido.itens[2].status = StatusPedidoEnum::aguardando;
        else
            registroPedido.itens[2].sabores = {SaborItemEntity{.descricao = u"Calabresa"_qs}};
        board.montar(AplicativoEnum::zelmo, {registroPedido});
        PedidoStore *pedido = board.pedido(0);
        // Two lines from three items: 7A0 and 7A1 share the first line, whose quantity 2.0 is the
        // sum of their two single units, and 7A2 stands alone.
        QCOMPARE(pedido->itensAguardando().size(), 2);
        ItemPedidoStore *linha = pedido->itensAguardando().first();
        QCOMPARE(linha->quantidade(), 2.0);

        await(board.controller->alterarStatusItem(linha, StatusPedidoEnum::finalizado));
        QCOMPARE(idsDe(board.hub->escritasItens.first().itens),
                 (QStringList{u"7A0"_qs, u"7A1"_qs}));
        // The write leaves the board's items alone, so the new status is applied by this second
        // call. It has to reach the same items as the write did, found again from the merged line.
        board.controller->atualizarStatusItem(linha, StatusPedidoEnum::finalizado);
        QCOMPARE(pedido->itens()[0]->status(), StatusPedidoEnum::finalizado);
        QCOMPARE(pedido->itens()[1]->status(), StatusPedidoEnum::finalizado);
        // Only "not finished" is checked, since the third item is waiting in one row and in
        // preparation in the other.
        QVERIFY(pedido->itens()[2]->status() != StatusPedidoEnum::finalizado);
    }

    // What a screen or snack bar shows follows the order's changes and stays readable after the
    // board dropped it.
    void shownOrderOutlivesTheBoard() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     {registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::finalizado, 2)});
        const QPointer<PedidoStore> primeiro = board.pedido(0);
        // Held by a unique_ptr so that the test can end the showing at a chosen moment, before the
        // Fixture goes away.
        auto tela = std::make_unique<PedidoEmTela>();
        tela->setPedido(primeiro);
        QCOMPARE(tela->pedido(), primeiro.data());

        board.hub->alterar({registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::finalizado, 3)});
        QPointer<PedidoStore> segundo = board.pedido(0);
        // The change arrived in the same store, so the screen follows it without a new setPedido;
        // the third item is visible through the pointer it already had.
        QCOMPARE(segundo, primeiro);
        QCOMPARE(tela->pedido(), segundo.data());
        QCOMPARE(segundo->itens().size(), 3);

        QSignalSpy removido(tela.get(), &PedidoEmTela::removidoChanged);
        board.hub->remover(u"7"_qs);
        // Runs the deletions that would normally destroy a removed store. The store survives here
        // because `tela` still shows it, in contrast to removalNoticeRemovesTheService, where
        // nothing does.
        apagarAdiados();
        QVERIFY(board.controller->pedidos()->isEmpty());
        QVERIFY(segundo);
        QVERIFY(tela->removido());
        QCOMPARE(removido.size(), 1);
        QCOMPARE(segundo->itens().size(), 3);
        QCOMPARE(segundo->codigoPedidoItem(), u"A"_qs);

        // Moving it back is refused: the point of sale no longer has it.
        try {
            await(board.controller->alterarStatusProducao(segundo, StatusPedidoEnum::emAndamento));
            // QFAIL records the failure and returns; it throws nothing, so the catch below cannot
            // swallow it. Reaching this line means that the change was accepted.
            QFAIL("the change should fail");
        } catch (const AppException &e) {
            QCOMPARE(e.message(), u"Este pedido foi removido do ponto de venda."_qs);
        }
        // The refusal comes before anything is sent, and it leaves the store without its busy
        // flag, so a screen showing it does not wait for an answer that will not come.
        QVERIFY(board.hub->escritasPedido.isEmpty());
        QVERIFY(!segundo->alterandoStatus());

        // With the last screen gone nothing holds the removed store any longer, and the next run
        // of the loop deletes it. Without that release, each removed order once shown would stay
        // in memory.
        tela.reset();
        apagarAdiados();
        QVERIFY(segundo.isNull());
    }

    // What the board's actions write can take part in a grouped write.
    void boardReservesItsBindings() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        PedidoController *controller = board.controller.get();
        // The list type is spelled out because the pointers differ in class, and a bare braced
        // list in a range-for cannot deduce a common one. On failure the class name printed tells
        // which object lacks its reservation.
        for (QObject *objeto : std::initializer_list<QObject *>{controller, controller->reconexao(),
                                                                controller->vinculacao(),
                                                                controller->vinculacao()->base()})
            QVERIFY2(bindingsReserved(objeto), objeto->metaObject()->className());
    }

    // Follows the status as reported by the source, and with it the description and the color a
    // screen would show.
    void connectionStatusIsTheBoards() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        QCOMPARE(board.controller->statusConexaoDescricao(), u"Conectado"_qs);
        board.hub->reportar(StatusConexaoEnum::conectando);
        QCOMPARE(board.controller->statusConexao(), StatusConexaoEnum::conectando);
        QCOMPARE(board.controller->statusConexaoDescricao(), u"Conectando..."_qs);
        board.hub->reportar(StatusConexaoEnum::desconectado);
        QCOMPARE(board.controller->statusConexaoCor(), QColor(u"#F44336"_qs));
        // Attached when the status is already desconectado. Reporting the same value again must
        // give no signal, or bindings would be evaluated again for nothing.
        QSignalSpy mudancas(board.controller.get(), &PedidoController::statusConexaoChanged);
        board.hub->reportar(StatusConexaoEnum::desconectado);
        QCOMPARE(mudancas.size(), 0);
    }

    void removalNoticeRemovesTheService() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     registros({u"7:A"_qs, u"8:B"_qs, u"7:C"_qs, u"7:D"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        // Row 0 is 7:A, which goes when the whole service is removed. Its store is kept to check
        // the two steps: the timer stops at once, the deletion follows in the loop.
        QPointer<PedidoStore> removido = board.pedido(0);

        // One batch of a service, then the whole service.
        board.hub->remover(u"7"_qs, u"D"_qs);
        QCOMPARE(chaves(board.controller->pedidos()),
                 (QStringList{u"7:A"_qs, u"8:B"_qs, u"7:C"_qs}));
        // Without a batch code the notice covers the whole service: 7:A and 7:C both leave,
        // although 8:B stands between them, and 8:B stays.
        board.hub->remover(u"7"_qs);

        QCOMPARE(chaves(board.controller->pedidos()), QStringList{u"8:B"_qs});
        QVERIFY(!removido->timerAtivo());
        apagarAdiados();
        QVERIFY(removido.isNull());
        // A service the board does not hold is no error, and the list stays as it was.
        board.hub->remover(u"99"_qs);
        QCOMPARE(chaves(board.controller->pedidos()), QStringList{u"8:B"_qs});
    }

    void reconnectionReloads() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        QSignalSpy sons(board.aviso.get(), &AvisoSonoroController::alertStarted);
        QSignalSpy carregando(board.controller.get(), &PedidoController::loadingChanged);

        board.hub->pedidos = registros({u"8:B"_qs, u"9:C"_qs});
        board.hub->reconectar();
        // Each reload changes loading twice, on and off, so a count of 2 means that it has ended.
        // The second reload below brings the count to 4, and that one ends in a failure.
        QTRY_COMPARE(carregando.size(), 2);
        QCOMPARE(chaves(board.controller->pedidos()), (QStringList{u"8:B"_qs, u"9:C"_qs}));
        QVERIFY(!board.controller->loading());
        QCOMPARE(sons.size(), 0);

        board.hub->falhaGetAll = u"Tempo de conexão excedido."_qs;
        // A failed reload sets the error and the disconnected status but keeps the rows of the
        // last good one, so the kitchen still has its orders while the connection is down.
        board.hub->reconectar();
        QTRY_COMPARE(carregando.size(), 4);
        QCOMPARE(board.controller->error(), u"Exception: Tempo de conexão excedido."_qs);
        QCOMPARE(board.controller->statusConexao(), StatusConexaoEnum::desconectado);
        QCOMPARE(chaves(board.controller->pedidos()), (QStringList{u"8:B"_qs, u"9:C"_qs}));
        QVERIFY(!board.controller->loading());
    }

    // Both listens are up before the full read, and what the source reports while a read is under
    // way is applied after it, in order: the read's older snapshot never undoes it.
    void changesDuringAReadComeAfterIt() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs}));
        // One entry, and it is true: a single fetch was made and listening was already on when it
        // started. Fetching first would leave a gap in which a change is neither in the fetched
        // list nor reported.
        QCOMPARE(board.hub->ouvindoNaBusca, QList<bool>{true});
        QSignalSpy sons(board.aviso.get(), &AvisoSonoroController::alertStarted);

        board.hub->segurarLeituras = true;
        QSignalSpy carregando(board.controller.get(), &PedidoController::loadingChanged);
        board.hub->reconectar();
        // The first load was fetch 1, so the held one is number 2, the number handed to
        // liberarLeitura below.
        QCOMPARE(board.hub->buscas, 2);
        board.hub->alterar({registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento)});
        board.hub->remover(u"8"_qs);
        board.hub->alterar(registros({u"9:C"_qs}));
        board.hub->alterar({registro(u"9"_qs, u"C"_qs, StatusPedidoEnum::emAndamento)});
        // All four reports have arrived and the board shows none of them: they are waiting for the
        // read to end.
        QCOMPARE(chaves(board.controller->pedidos()), (QStringList{u"7:A"_qs, u"8:B"_qs}));

        board.hub->liberarLeitura(2);
        QTRY_COMPARE(carregando.size(), 2);
        // The held reports run in their order after the read: 7:A changes, 8:B leaves, 9:C comes
        // in and then changes. Applied before the read they would be lost, and with the last two
        // swapped 9:C would not end in emAndamento.
        QCOMPARE(chaves(board.controller->pedidos()), (QStringList{u"7:A"_qs, u"9:C"_qs}));
        QCOMPARE(board.pedido(0)->status(), StatusPedidoEnum::emAndamento);
        QCOMPARE(board.pedido(1)->status(), StatusPedidoEnum::emAndamento);
        // Of the held reports only the first one for 9:C brings an order new to the board, so one
        // sound starts. Waiting neither drops it nor repeats it.
        QCOMPARE(sons.size(), 1);

        // Held no longer: a change now is applied at once.
        board.hub->remover(u"9"_qs);
        QCOMPARE(chaves(board.controller->pedidos()), QStringList{u"7:A"_qs});
    }

    // Two reloads under way together (the refresh button during an automatic one): whichever
    // answers last, the board ends with the newer one's orders and no stale error.
    void onlyTheLatestReadDelivers_data() {
        // `respostas` gives the order in which the held fetches are let go. The first load used
        // number 1, so 2 is the older reload and 3 the newer.
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<bool>("antigaFalha");
        QTest::newRow("oldest answers first") << QList<int>{2, 3} << false;
        QTest::newRow("oldest answers last") << QList<int>{3, 2} << false;
        QTest::newRow("oldest fails last") << QList<int>{3, 2} << true;
    }
    void onlyTheLatestReadDelivers() {
        QFETCH(QList<int>, respostas);
        QFETCH(bool, antigaFalha);
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        board.hub->segurarLeituras = true;

        // The hub's list and failure are set just before each reconnection and changed before the
        // next, which gives the older fetch 8:B or an error and the newer one 9:C. Only the second
        // belongs on the board.
        board.hub->pedidos = registros({u"8:B"_qs});
        if (antigaFalha)
            board.hub->falhaGetAll = u"Tempo de conexão excedido."_qs;
        board.hub->reconectar();
        board.hub->pedidos = registros({u"9:C"_qs});
        board.hub->falhaGetAll.reset();
        board.hub->reconectar();
        // Reported while both reads are held. It has to survive the older one, whichever way that
        // ends, and come after the newer one, hence 9:C and then 9:D at the end.
        board.hub->alterar(registros({u"9:D"_qs}));

        for (const int busca : respostas) {
            board.hub->liberarLeitura(busca);
            // Waits until this fetch has been answered before letting the next one go; otherwise
            // the two answers could overlap and the row would not test the order it names.
            QTRY_VERIFY(board.hub->respondidas.contains(busca));
        }
        // Each reload ends as its fetch answers.
        QCOMPARE(chaves(board.controller->pedidos()), (QStringList{u"9:C"_qs, u"9:D"_qs}));
        QCOMPARE(board.controller->error(), QString());
        // A failed load normally sets desconectado, as loadFailures shows. When the outdated read
        // fails last, that must not happen, or the board would look offline with fresh orders on
        // it.
        QCOMPARE(board.controller->statusConexao(), StatusConexaoEnum::conectado);
        QVERIFY(!board.controller->loading());
    }

    void withdrawalDeletesThePairingAndGoesHome() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        // Copied now, while the pairing is known to be there, as the withdrawal is about to remove
        // it.
        const QString id = board.vinculacoes->armazenada->base.id;

        board.hub->desvincular();

        // The removal is not finished when desvincular returns, so the test waits for it before
        // looking at the id and at the navigation to "/".
        QTRY_COMPARE(board.vinculacoes->removidas.size(), 1);
        QCOMPARE(board.vinculacoes->removidas.first().base.id, id);
        QCOMPARE(board.navegacoes, QStringList{u"/"_qs});
    }

    void failedWithdrawalKeepsTheBoard() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        board.vinculacoes->falharRemocao = true;

        // Must come before the message it matches. QtTest also fails a test when an announced
        // message does not arrive, so this checks that the failed removal is logged as a warning.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Desvincular: Exception: Falha ao remover"_qs));
        board.hub->desvincular();
        apagarAdiados();

        // Leaving for the start page depends on the pairing really being deleted. After a failure
        // the user stays on the board with the orders in place.
        QVERIFY(board.navegacoes.isEmpty());
        QCOMPARE(chaves(board.controller->pedidos()), QStringList{u"7:A"_qs});
    }

    void orderLevelChanges_data() {
        QTest::addColumn<StatusPedidoEnum>("de");
        QTest::addColumn<StatusPedidoEnum>("para");
        QTest::addColumn<bool>("avancando");
        QTest::addColumn<QString>("evento");
        // Starting preparation records no event; the empty text stands for an empty event list in
        // the check below.
        QTest::newRow("prepare") << StatusPedidoEnum::aguardando << StatusPedidoEnum::emAndamento
                                 << true << QString();
        QTest::newRow("finish") << StatusPedidoEnum::emAndamento << StatusPedidoEnum::finalizado
                                << true << u"Finalizou pedido"_qs;
        QTest::newRow("back to preparation")
            << StatusPedidoEnum::finalizado << StatusPedidoEnum::emAndamento << false
            << u"Voltou etapa pedido"_qs;
        QTest::newRow("back to waiting")
            << StatusPedidoEnum::emAndamento << StatusPedidoEnum::aguardando << false
            << u"Voltou etapa pedido"_qs;
        // Going from emAndamento to emAndamento is not an advance, so the order shows
        // voltandoEtapa and the event is the one for a step back.
        QTest::newRow("same status counts as a step back")
            << StatusPedidoEnum::emAndamento << StatusPedidoEnum::emAndamento << false
            << u"Voltou etapa pedido"_qs;
    }
    void orderLevelChanges() {
        QFETCH(StatusPedidoEnum, de);
        QFETCH(StatusPedidoEnum, para);
        QFETCH(bool, avancando);
        QFETCH(QString, evento);
        Fixture board;
        PedidoEntity registroPedido = registro(u"7"_qs, u"A"_qs, de, 2);
        // Adds a third item marked as deleted to the two normal ones, under an id of its own, so
        // that changing the whole order is also tried on an order with a deleted item in it.
        registroPedido.itens.append(registro(u"7"_qs, u"A"_qs, de).itens.first());
        registroPedido.itens.last().externalId = u"apagado"_qs;
        registroPedido.itens.last().deletado = true;
        // A finished order normally has finish times on its items, so the rows that step back
        // start from that state.
        if (de == StatusPedidoEnum::finalizado) {
            for (ItemPedidoEntity &item : registroPedido.itens)
                item.dataHoraFinalizadoPreparo = hora(10, 12);
        }
        board.montar(AplicativoEnum::zelmo, {registroPedido});
        PedidoStore *pedido = board.pedido(0);
        board.hub->segurar = true;

        // The task is kept and not awaited, and the hub holds the write, which leaves the order in
        // mid-change for the next checks. A QCoro task starts running when called, so the flags
        // are already set on return.
        QCoro::Task<> escrita = board.controller->alterarStatusProducao(pedido, para);

        QCOMPARE(pedido->avancandoEtapa(), avancando);
        QCOMPARE(pedido->voltandoEtapa(), !avancando);
        QVERIFY(pedido->alterandoStatus());
        // The old status stays until the source has accepted the change; only the flags show that
        // something is under way. A failed write then has no status to take back.
        QCOMPARE(pedido->status(), de);
        board.hub->liberar();
        // QCoro tasks can be moved but not copied, hence the std::move.
        await(std::move(escrita));

        QVERIFY(!pedido->avancandoEtapa() && !pedido->voltandoEtapa() &&
                !pedido->alterandoStatus());
        QCOMPARE(pedido->status(), para);
        for (const ItemPedidoStore *item : pedido->itens())
            QCOMPARE(item->status(), para);
        // However many items the order has, it goes out as one write, not one per item.
        QCOMPARE(board.hub->escritasPedido.size(), 1);
        const FakePedidoHub::EscritaPedido &escritaPedido = board.hub->escritasPedido.first();
        QCOMPARE(escritaPedido.codigoPedido, u"A"_qs);
        QCOMPARE(escritaPedido.idPedidoExterno, u"7"_qs);
        QCOMPARE(escritaPedido.idPontoImpressao, u"5"_qs);
        QCOMPARE(escritaPedido.status, para);
        // A finish time is sent only with finalizado, and here it is the clock's time, as no item
        // has a later one. In the other rows the field must be empty, not a leftover time.
        QCOMPARE(escritaPedido.dataHoraFinalizacao, para == StatusPedidoEnum::finalizado
                                                        ? std::optional(board.clock.now())
                                                        : std::nullopt);
        QCOMPARE(textos(board.eventos), evento.isEmpty() ? QStringList() : QStringList{evento});
        if (evento == u"Voltou etapa pedido"_qs)
            QCOMPARE(board.eventos.first().detalhe.value(u"etapa"_qs).toJsonValue().toString(),
                     para.descricao());
    }

    void finishingStampsAndSendsTheLatestTime_data() {
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<QDateTime>("enviado");
        // The items finished at 10:12 and 10:20, so at 10:25 the current time is the latest and is
        // the one sent. In the next row it is 10:15, and the 10:20 of the second item wins.
        QTest::newRow("now is the latest") << hora(10, 25) << hora(10, 25);
        // A clock set back must not hide a later finish time already recorded.
        QTest::newRow("clock behind an item") << hora(10, 15) << hora(10, 20);
    }
    void finishingStampsAndSendsTheLatestTime() {
        QFETCH(QDateTime, agora);
        QFETCH(QDateTime, enviado);
        Fixture board;
        board.clock.setNow(agora);
        PedidoEntity registroPedido = registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento, 3);
        registroPedido.itens[0].dataHoraFinalizadoPreparo = hora(10, 12);
        registroPedido.itens[1].dataHoraFinalizadoPreparo = hora(10, 20);
        board.montar(AplicativoEnum::zelmo, {registroPedido});
        PedidoStore *pedido = board.pedido(0);

        await(board.controller->alterarStatusProducao(pedido, StatusPedidoEnum::finalizado));

        // Times already recorded are kept and only the item without one is stamped, with the
        // clock's time even when that is earlier than another item's. The latest of the three is
        // what the write carries.
        QCOMPARE(pedido->itens()[0]->dataHoraFinalizadoPreparo(), std::optional(hora(10, 12)));
        QCOMPARE(pedido->itens()[1]->dataHoraFinalizadoPreparo(), std::optional(hora(10, 20)));
        QCOMPARE(pedido->itens()[2]->dataHoraFinalizadoPreparo(), std::optional(agora));
        QCOMPARE(board.hub->escritasPedido.first().dataHoraFinalizacao, std::optional(enviado));
    }

    void finishingAnOrderWhoseItemsAreDoneWritesNothing() {
        Fixture board;
        PedidoEntity registroPedido = registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento, 2);
        board.montar(AplicativoEnum::zelmo, {registroPedido});
        PedidoStore *pedido = board.pedido(0);
        // Finishing each item directly does not finish the order, as the check below confirms.
        // That gives the state under test: all items done, order still open.
        pedido->itens()[0]->setStatus(StatusPedidoEnum::finalizado);
        pedido->itens()[1]->setStatus(StatusPedidoEnum::finalizado);
        QCOMPARE(pedido->status(), StatusPedidoEnum::emAndamento);

        await(board.controller->alterarStatusProducao(pedido, StatusPedidoEnum::finalizado));

        // With no item left to finish there is nothing to tell the source. The order still moves
        // to finalizado and the event is still recorded, so the press has its effect.
        QVERIFY(board.hub->escritasPedido.isEmpty());
        QCOMPARE(pedido->status(), StatusPedidoEnum::finalizado);
        QVERIFY(!pedido->alterandoStatus());
        QCOMPARE(textos(board.eventos), QStringList{u"Finalizou pedido"_qs});
    }

    void failedOrderChanges_data() {
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("disconnected")
            << false << u"Você precisa estar conectado para realizar esta ação."_qs;
        QTest::newRow("source fails") << true << u"Falha ao gravar."_qs;
    }
    void failedOrderChanges() {
        QFETCH(bool, conectado);
        QFETCH(QString, mensagem);
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     {registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento, 2)});
        PedidoStore *pedido = board.pedido(0);
        // One row is refused for the lost connection, the other gets as far as the source and
        // fails there. Both have to leave the order as it was and give the message unchanged.
        if (!conectado)
            board.controller->setStatusConexao(StatusConexaoEnum::desconectado);
        else
            board.hub->falhaEscrita = mensagem;

        // Tries a step forward and a step back on the same order, since each sets a different flag
        // and both must be cleared. The second round also shows that the first failure left the
        // order usable.
        for (const StatusPedidoEnum status :
             {StatusPedidoEnum::finalizado, StatusPedidoEnum::aguardando}) {
            try {
                await(board.controller->alterarStatusProducao(pedido, status));
                QFAIL("the change should fail");
            } catch (const AppException &e) {
                QCOMPARE(e.message(), mensagem);
            }
            QVERIFY(!pedido->avancandoEtapa() && !pedido->voltandoEtapa());
            QCOMPARE(pedido->status(), StatusPedidoEnum::emAndamento);
            for (const ItemPedidoStore *item : pedido->itens())
                QCOMPARE(item->status(), StatusPedidoEnum::emAndamento);
        }
        // Finishing stamped the items before the write; the stamps stay.
        QCOMPARE(pedido->itens()[0]->dataHoraFinalizadoPreparo(), std::optional(board.clock.now()));
        // The fake hub notes a write even when it fails it, so the connected row counts both
        // attempts and the disconnected one none. The stamps checked above are there in both rows,
        // so stamping comes before the connection check too.
        QCOMPARE(board.hub->escritasPedido.size(), conectado ? 2 : 0);
        QVERIFY(board.eventos.isEmpty());
    }

    // A write whose order the source changed while it was on its way lands on the order as the
    // board holds it then: updated in place (the press stays visible meanwhile), or, when the
    // order left and came back, on the new store as well as on the pressed one a screen may show.
    void writeCompletesOnTheOrderAsItIsNow_data() {
        QTest::addColumn<bool>("voltou");
        QTest::newRow("changed meanwhile") << false;
        QTest::newRow("removed and back meanwhile") << true;
    }
    void writeCompletesOnTheOrderAsItIsNow() {
        QFETCH(bool, voltou);
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     {registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento)});
        QTRY_VERIFY(board.hub->ouvindo());
        // Has to be a QPointer, as the pressed store is deleted in one of the rows and the last
        // check asks about exactly that.
        QPointer<PedidoStore> pressionado = board.pedido(0);
        board.hub->segurar = true;

        QCoro::Task<> escrita =
            board.controller->alterarStatusProducao(pressionado, StatusPedidoEnum::finalizado);
        // Removing the order first makes the next notice create a new store. Without the removal
        // the same notice updates the pressed one in place.
        if (voltou)
            board.hub->remover(u"7"_qs);
        // The notice brings a second item that did not exist when the button was pressed.
        // Completing the write has to finish that one as well, on whichever store the board holds
        // by then.
        board.hub->alterar({registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento, 2)});
        QCOMPARE(board.pedido(0) == pressionado, !voltou);
        QVERIFY(pressionado->alterandoStatus());
        apagarAdiados();
        // In the removed row the board has let go of this store, yet the write still needs it. The
        // deferred deletion must wait until the write has ended.
        QVERIFY(pressionado); // still being written

        board.hub->liberar();
        await(std::move(escrita));
        QCOMPARE(pressionado->status(), StatusPedidoEnum::finalizado);
        QVERIFY(!pressionado->alterandoStatus());
        QCOMPARE(textos(board.eventos), QStringList{u"Finalizou pedido"_qs});
        QCOMPARE(board.pedido(0)->status(), StatusPedidoEnum::finalizado);
        QCOMPARE(board.pedido(0)->itens().size(), 2);
        for (const ItemPedidoStore *item : board.pedido(0)->itens())
            QCOMPARE(item->status(), StatusPedidoEnum::finalizado);
        apagarAdiados();
        // Once the write is over, the replaced store has no user left and is deleted; the one
        // updated in place is still the board's and lives on.
        QCOMPARE(pressionado.isNull(), voltou);
    }

    void itemLineChanges_data() {
        QTest::addColumn<StatusPedidoEnum>("de");
        QTest::addColumn<StatusPedidoEnum>("para");
        QTest::addColumn<QString>("evento");
        QTest::newRow("finish") << StatusPedidoEnum::emAndamento << StatusPedidoEnum::finalizado
                                << u"Finalizou itens"_qs;
        QTest::newRow("back") << StatusPedidoEnum::finalizado << StatusPedidoEnum::emAndamento
                              << u"Voltou etapa itens"_qs;
    }
    void itemLineChanges() {
        QFETCH(StatusPedidoEnum, de);
        QFETCH(StatusPedidoEnum, para);
        QFETCH(QString, evento);
        Fixture board;
        // Three equal items make one line; a fourth, different one stays out of it.
        PedidoEntity registroPedido = registro(u"7"_qs, u"A"_qs, de, 4);
        registroPedido.itens[3].descricao = u"Suco de uva"_qs;
        board.montar(AplicativoEnum::zelmo, {registroPedido});
        PedidoStore *pedido = board.pedido(0);
        // Despite its name, itensAguardando gives lines for items in preparation and finished ones
        // too: both data rows count two lines here, the three merged items and the different one.
        QCOMPARE(pedido->itensAguardando().size(), 2);
        ItemPedidoStore *linha = pedido->itensAguardando().first();
        QCOMPARE(linha->quantidade(), 3.0);
        board.hub->segurar = true;

        // The line the user presses stands for three items, so its ids have to be expanded to 7A0,
        // 7A1 and 7A2 for the write and for the event's details.
        QCoro::Task<> escrita = board.controller->alterarStatusItem(linha, para);
        QVERIFY(linha->alterandoStatus());
        board.hub->liberar();
        await(std::move(escrita));

        QVERIFY(!linha->alterandoStatus());
        QCOMPARE(board.hub->escritasItens.size(), 1);
        const FakePedidoHub::EscritaItens &escritaItens = board.hub->escritasItens.first();
        const QStringList tres{u"7A0"_qs, u"7A1"_qs, u"7A2"_qs};
        QCOMPARE(idsDe(escritaItens.itens), tres);
        QCOMPARE(escritaItens.status, para);
        QCOMPARE(escritaItens.dataHoraFinalizacao, para == StatusPedidoEnum::finalizado
                                                       ? std::optional(board.clock.now())
                                                       : std::nullopt);
        QCOMPARE(textos(board.eventos), QStringList{evento});
        QCOMPARE(textosDe(board.eventos.first().detalhe.value(u"externalIds"_qs)), tres);
        QCOMPARE(board.eventos.first().detalhe.value(u"codigoPedido"_qs).toJsonValue().toString(),
                 u"A"_qs);
        // Writing changes no status on the board: the dialog applies it afterwards.
        for (const ItemPedidoStore *item : pedido->itens())
            QCOMPARE(item->status(), de);

        board.controller->atualizarStatusItem(linha, para);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pedido->itens()[i]->status(), para);
        // The different item keeps its status although it belongs to the same order, so the update
        // goes by the line and not by the order.
        QCOMPARE(pedido->itens()[3]->status(), de);
        // Three of four items changed and the order did not follow: its own status moves through
        // alterarStatusProducao.
        QCOMPARE(pedido->status(), de);
    }

    void failedItemChange() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     {registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::emAndamento)});
        board.controller->setStatusConexao(StatusConexaoEnum::desconectado);
        ItemPedidoStore *linha = board.pedido(0)->itensAguardando().first();

        // Only the exception's type is checked here; the text for a lost connection is covered in
        // failedOrderChanges. The refused change must also clear the line's flag, write nothing
        // and record no event.
        QVERIFY_THROWS_EXCEPTION(AppException, await(board.controller->alterarStatusItem(
                                                   linha, StatusPedidoEnum::finalizado)));
        QVERIFY(!linha->alterandoStatus());
        QVERIFY(board.hub->escritasItens.isEmpty());
        QVERIFY(board.eventos.isEmpty());
    }

    void countersAndTheFilteredBoard() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo,
                     {registro(u"7"_qs, u"A"_qs, StatusPedidoEnum::aguardando),
                      registro(u"8"_qs, u"B"_qs, StatusPedidoEnum::emAndamento),
                      registro(u"9"_qs, u"C"_qs, StatusPedidoEnum::finalizado),
                      registro(u"10"_qs, u"D"_qs, StatusPedidoEnum::aguardando)});
        PedidoController &controller = *board.controller;
        PedidosFiltradosModel *filtrados = controller.pedidosFiltrados();
        QAbstractItemModelTester tester(filtrados);
        // Reads the filtered model row by row through get, giving the batch codes in the order in
        // which the cards would appear.
        const auto cartoes = [filtrados] {
            QStringList resultado;
            for (int row = 0; row < filtrados->count(); ++row)
                resultado.append(filtrados->get(row)->codigoPedidoItem());
            return resultado;
        };
        // 9:C is finished, so it has no card but still counts in quantidadeFinalizado. The
        // counters cover the whole board, not just what is shown.
        QCOMPARE(cartoes(), (QStringList{u"A"_qs, u"B"_qs, u"D"_qs}));
        QCOMPARE(controller.quantidadeAguardando(), 2);
        QCOMPARE(controller.quantidadeEmAndamento(), 1);
        QCOMPARE(controller.quantidadeFinalizado(), 1);

        // Finishing takes the card off; moving back puts it in its place again.
        await(controller.alterarStatusProducao(board.pedido(1), StatusPedidoEnum::finalizado));
        QCOMPARE(cartoes(), (QStringList{u"A"_qs, u"D"_qs}));
        QCOMPARE(controller.quantidadeEmAndamento(), 0);
        QCOMPARE(controller.quantidadeFinalizado(), 2);
        // board.pedido(1) is a row of the full list, where the finished order kept its place. Its
        // card can therefore return between A and D and not at the end.
        await(controller.alterarStatusProducao(board.pedido(1), StatusPedidoEnum::emAndamento));
        QCOMPARE(cartoes(), (QStringList{u"A"_qs, u"B"_qs, u"D"_qs}));

        // Notices and removals recount; a replaced finished order may come back open.
        QTRY_VERIFY(board.hub->ouvindo());
        board.hub->alterar({registro(u"9"_qs, u"C"_qs, StatusPedidoEnum::emAndamento),
                            registro(u"11"_qs, u"E"_qs, StatusPedidoEnum::finalizado)});
        // C is open again and takes its place between B and D. The new order E arrives finished,
        // so it gets no card but makes up the 1 in quantidadeFinalizado.
        QCOMPARE(cartoes(), (QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}));
        QCOMPARE(controller.quantidadeEmAndamento(), 2);
        QCOMPARE(controller.quantidadeFinalizado(), 1);
        board.hub->remover(u"7"_qs);
        QCOMPARE(cartoes(), (QStringList{u"B"_qs, u"C"_qs, u"D"_qs}));
        QCOMPARE(controller.quantidadeAguardando(), 1);
        await(controller.load());
        QCOMPARE(filtrados->count(), 3);
        QCOMPARE(controller.quantidadeFinalizado(), 1);
    }

    void disposeReleasesSourceAndClocks() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs, u"8:B"_qs}));
        board.controller->dispose();
        // The source is released a little after dispose returns, so the count is waited for. It
        // must be exactly 1: a second release would be counted too.
        QTRY_COMPARE(board.hub->disposes, 1);
        for (const PedidoStore *pedido : board.controller->pedidos()->as<PedidoStore>())
            QVERIFY(!pedido->timerAtivo());
        // Late notices do nothing.
        board.hub->alterar(registros({u"9:C"_qs}));
        // The rows stay readable after dispose, with their clocks stopped, and 9:C is not added:
        // the count is still the two orders loaded at the start.
        QCOMPARE(board.controller->pedidos()->count(), 2);
    }

    void handlersOutliveTheController() {
        Fixture board;
        board.montar(AplicativoEnum::zelmo, registros({u"7:A"_qs}));
        QTRY_VERIFY(board.hub->ouvindo());
        // The controller goes away while the hub and its connections live on in the Fixture. Each
        // kind of report sent below would reach a destroyed object if a handler kept a bare
        // pointer to it.
        board.controller.reset();
        board.hub->alterar(registros({u"9:C"_qs}));
        board.hub->remover(u"7"_qs);
        board.hub->reconectar();
        board.hub->desvincular();
        apagarAdiados();
        // Still only the first load's fetch, so the reconnection started no reload, and the
        // withdrawal led to no navigation.
        QCOMPARE(board.hub->buscas, 1);
        QVERIFY(board.navegacoes.isEmpty());
    }
};

// Supplies main() with the application object that the waiting macros and the deferred deletions
// need. The moc file is included because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TstPedidoController)
#include "tst_pedido_controller.moc"
