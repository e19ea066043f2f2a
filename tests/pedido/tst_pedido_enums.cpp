/*
 * Pins down the enumerations used by orders: their members, order, numbers, texts and the lookup
 * by number. The numbers come from outside through getByValue, so a changed value or a reordered
 * list would silently turn one kind of order into another. Unknown numbers must throw
 * NoSuchElementError with a fixed text. The last test covers the status an order derives from its
 * items, with rows that spell the items as short strings.
 */
#include "pedido_fixtures.h"

#include "app/shared/coleta_dados_evento_enum.h"
#include "utils/core/app_exception.h"
#include "vinculacao_pkg/models/aplicativo_enum.h"

#include <QtTest>

using namespace Fixtures;

class TestPedidoEnums : public QObject {
    Q_OBJECT

private slots:
    void statusMembers() {
        const QList<StatusPedidoEnum> &values = StatusPedidoEnum::values();
        // Comparing the whole list also fixes its size at three, so the indexing into the lists of
        // expected values below stays in range.
        QCOMPARE(values, (QList<StatusPedidoEnum>{StatusPedidoEnum::aguardando,
                                                  StatusPedidoEnum::emAndamento,
                                                  StatusPedidoEnum::finalizado}));
        const QList<int> numeros{0, 1, 2};
        const QStringList descricoes{"Aguardando", "Em preparo", "Finalizado"};
        // Opaque colours written as alpha, red, green, blue. rgba() includes the alpha byte, so a
        // transparent colour would fail too.
        const QList<QRgb> cores{0xFFD42643, 0xFFE3A92C, 0xFF36AB4E};
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(values[i].index(), i);
            QCOMPARE(values[i].value(), numeros[i]);
            QCOMPARE(values[i].descricao(), descricoes[i]);
            QCOMPARE(values[i].cor().rgba(), cores[i]);
        }
    }

    // The rows state both directions of the ring, including the two wraps: after finalizado comes
    // aguardando, and before aguardando comes finalizado.
    void statusCycle_data() {
        QTest::addColumn<StatusPedidoEnum>("status");
        QTest::addColumn<StatusPedidoEnum>("proximo");
        QTest::addColumn<StatusPedidoEnum>("anterior");
        QTest::newRow("aguardando") << StatusPedidoEnum::aguardando << StatusPedidoEnum::emAndamento
                                    << StatusPedidoEnum::finalizado;
        QTest::newRow("emAndamento")
            << StatusPedidoEnum::emAndamento << StatusPedidoEnum::finalizado
            << StatusPedidoEnum::aguardando;
        QTest::newRow("finalizado") << StatusPedidoEnum::finalizado << StatusPedidoEnum::aguardando
                                    << StatusPedidoEnum::emAndamento;
    }
    void statusCycle() {
        QFETCH(StatusPedidoEnum, status);
        QFETCH(StatusPedidoEnum, proximo);
        QFETCH(StatusPedidoEnum, anterior);
        QCOMPARE(status.proximo(), proximo);
        QCOMPARE(status.anterior(), anterior);
    }

    void tipoPedidoMembers() {
        const QList<TipoPedidoEnum> &values = TipoPedidoEnum::values();
        const QStringList nomes{"mesa",
                                "comanda",
                                "atendimentoAvulso",
                                "deliveryEntrega",
                                "deliveryRetirada",
                                "deliveryConsumirLocal",
                                "autoatendimentoRetirada",
                                "autoatendimentoConsumirLocal"};
        // Texts repeat: the three delivery kinds share one and so do the two self-service kinds. A
        // description therefore cannot identify a member; the name or the value does.
        const QStringList descricoes{"Mesa",     "Comanda",  "Avulso",          "Delivery",
                                     "Delivery", "Delivery", "Autoatendimento", "Autoatendimento"};
        // Must come before the loop, which uses the index of values to read nomes and descricoes.
        QCOMPARE(values.size(), nomes.size());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(values[i].index(), i);
            QCOMPARE(values[i].name(), nomes[i]);
            // Numbering starts at 1 here, unlike the statuses, which start at 0. Index 2,
            // atendimentoAvulso, has the value 3.
            QCOMPARE(values[i].value(), i + 1);
            QCOMPARE(values[i].descricao(), descricoes[i]);
        }
    }

    void tipoItemMembers() {
        const QList<TipoItemEnum> &values = TipoItemEnum::values();
        QCOMPARE(values, (QList<TipoItemEnum>{TipoItemEnum::normal, TipoItemEnum::multissabor,
                                              TipoItemEnum::combo}));
        const QStringList descricoes{"Normal", "Multissabor", "Combo"};
        for (int i = 0; i < values.size(); ++i) {
            // Also numbered from 1: normal is 1, multissabor 2, combo 3.
            QCOMPARE(values[i].value(), i + 1);
            QCOMPARE(values[i].descricao(), descricoes[i]);
        }
    }

    // Looks up the value of each listed member and expects that same member, so two members
    // sharing a number would fail for the later or the earlier of them.
    void getByValueFindsEveryMember() {
        for (const StatusPedidoEnum &status : StatusPedidoEnum::values())
            QCOMPARE(StatusPedidoEnum::getByValue(status.value()), status);
        for (const TipoPedidoEnum &tipo : TipoPedidoEnum::values())
            QCOMPARE(TipoPedidoEnum::getByValue(tipo.value()), tipo);
        for (const TipoItemEnum &tipo : TipoItemEnum::values())
            QCOMPARE(TipoItemEnum::getByValue(tipo.value()), tipo);
        // A literal number beside the round trips above: 3 must be the third member, not the one
        // at index 3.
        QCOMPARE(TipoPedidoEnum::getByValue(3), TipoPedidoEnum::atendimentoAvulso);
    }

    void getByValueRejectsUnknownValues_data() {
        // The lookups are wrapped in functions because they throw. Called directly here, they
        // would fail while the table is being built instead of inside the test.
        QTest::addColumn<std::function<void()>>("lookup");
        // The numbers lie just outside the valid ranges: statuses run from 0 to 2, order types
        // from 1 to 8 and item types from 1 to 3. That makes 0 an error for the last two and a
        // valid status.
        QTest::newRow("status 3") << std::function<void()>([] { StatusPedidoEnum::getByValue(3); });
        QTest::newRow("status -1")
            << std::function<void()>([] { StatusPedidoEnum::getByValue(-1); });
        QTest::newRow("tipo pedido 0")
            << std::function<void()>([] { TipoPedidoEnum::getByValue(0); });
        QTest::newRow("tipo pedido 9")
            << std::function<void()>([] { TipoPedidoEnum::getByValue(9); });
        QTest::newRow("tipo item 0") << std::function<void()>([] { TipoItemEnum::getByValue(0); });
        QTest::newRow("tipo item 4") << std::function<void()>([] { TipoItemEnum::getByValue(4); });
    }
    void getByValueRejectsUnknownValues() {
        QFETCH(std::function<void()>, lookup);
        QVERIFY_THROWS_EXCEPTION(NoSuchElementError, lookup());
    }

    // The text is what the board shows when a fetch brings a value no member has.
    void unknownValueMessage_data() {
        QTest::addColumn<std::function<void()>>("lookup");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("status") << std::function<void()>([] { StatusPedidoEnum::getByValue(3); })
                                << u"Status de pedido desconhecido: 3"_qs;
        QTest::newRow("tipo pedido") << std::function<void()>([] { TipoPedidoEnum::getByValue(9); })
                                     << u"Tipo de pedido desconhecido: 9"_qs;
        QTest::newRow("tipo item") << std::function<void()>([] { TipoItemEnum::getByValue(-4); })
                                   << u"Tipo de item desconhecido: -4"_qs;
        // This is 2 to the power of 32, plus 1. Narrowed to 32 bits it would become 1, so the row
        // shows that the lookup and its message keep the full 64-bit number.
        QTest::newRow("aplicativo")
            << std::function<void()>([] { AplicativoEnum::getByValue(4294967297LL); })
            << u"AplicativoEnum sem o value 4294967297"_qs;
        QTest::newRow("evento") << std::function<void()>([] {
            ColetaDadosEventoEnum::getByValue(6);
        }) << u"ColetaDadosEventoEnum sem o value 6"_qs;
    }
    void unknownValueMessage() {
        QFETCH(std::function<void()>, lookup);
        QFETCH(QString, mensagem);
        // Caught by hand because QVERIFY_THROWS_EXCEPTION checks the type and gives no access to
        // the message. A lookup that returns runs into QFAIL.
        try {
            lookup();
            QFAIL("getByValue should have failed");
        } catch (const NoSuchElementError &e) {
            QCOMPARE(e.message(), mensagem);
        }
    }

    // Each row: the items' statuses, with a trailing "*" for a deleted item.
    void pedidoStatus_data() {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<StatusPedidoEnum>("esperado");
        // An order with nothing left to prepare counts as finished, which includes an empty one.
        QTest::newRow("sem itens") << QStringList{} << StatusPedidoEnum::finalizado;
        QTest::newRow("todos deletados")
            << QStringList{"aguardando*", "emAndamento*"} << StatusPedidoEnum::finalizado;
        // The deleted waiting item does not hold the order back: finished and deleted items
        // together give finalizado.
        QTest::newRow("finalizados e deletados")
            << QStringList{"finalizado", "aguardando*"} << StatusPedidoEnum::finalizado;
        // No item is in preparation, yet the order is: some of the work is done and some remains.
        QTest::newRow("finalizado e aguardando")
            << QStringList{"finalizado", "aguardando"} << StatusPedidoEnum::emAndamento;
        QTest::newRow("um em andamento")
            << QStringList{"aguardando", "emAndamento"} << StatusPedidoEnum::emAndamento;
        QTest::newRow("aguardando e deletado aguardando")
            << QStringList{"aguardando", "aguardando*"} << StatusPedidoEnum::aguardando;
        // A deleted item that had been started still counts as a start while another item is
        // waiting. Compare the row where all items are deleted, which is finished although one of
        // them was emAndamento.
        QTest::newRow("deletado em andamento conta")
            << QStringList{"aguardando", "emAndamento*"} << StatusPedidoEnum::emAndamento;
        QTest::newRow("todos aguardando")
            << QStringList{"aguardando", "aguardando"} << StatusPedidoEnum::aguardando;
    }
    void pedidoStatus() {
        QFETCH(QStringList, itens);
        QFETCH(StatusPedidoEnum, esperado);
        QList<ItemPedidoEntity> entidades;
        for (QString status : itens) {
            // The mark has to be read before it is removed, and removed before the name is
            // compared. The loop variable is a copy, so the row's own list is not changed.
            const bool deletado = status.endsWith(u'*');
            status.remove(u'*');
            // Both iterators must belong to one list, so this relies on values() returning a
            // reference to the same list each time.
            const auto membro =
                std::find_if(StatusPedidoEnum::values().cbegin(), StatusPedidoEnum::values().cend(),
                             [&](const StatusPedidoEnum &s) { return s.name() == status; });
            // Stops a misspelt status in a row here, before the iterator is dereferenced.
            QVERIFY(membro != StatusPedidoEnum::values().cend());
            // The current size serves as the id, giving 0, 1, 2 and so on, so the items of an
            // order differ by id.
            ItemPedidoEntity entidade = item("X", QString::number(entidades.size()), *membro);
            entidade.deletado = deletado;
            entidades.append(entidade);
        }
        QCOMPARE(pedido(entidades).status(), esperado);
    }
};

QTEST_GUILESS_MAIN(TestPedidoEnums)
#include "tst_pedido_enums.moc"
