/*
 * Runs the board's selection object against a real list and checks which row, and which object at
 * that row, is selected afterwards. Most cases are table rows: a starting selection plus either
 * one key call or a script of list edits, which a small harness turns into calls on the list. In
 * the edit cases nothing calls the selection once its starting row is set, so what it shows comes
 * from the model it was given. The last case puts the filtering model in between, where a status
 * change makes rows come and go.
 */
#include "pedido_fixtures.h"

#include "app/modules/pedido/models/pedidos_filtrados_model.h"
#include "app/modules/pedido/models/selecao_quadro.h"
#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"
#include "utils/core/binding_reserve.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <vector>

// The board's key selection as orders come and go. Orders are objects named by letter; the
// board shows five, A to E, unless a case says otherwise.
class TestSelecaoQuadro : public QObject {
    Q_OBJECT

    struct Quadro {
        // Declared before selecao, which works on it through setModel, so it is destroyed after
        // it.
        ObjectListModel lista;
        SelecaoQuadro selecao;
        // Owns every object made, also those already taken off the list, so a removed row's
        // pointer stays valid as long as the Quadro lives.
        std::vector<std::unique_ptr<QObject>> pedidos;

        explicit Quadro(int quantos = 5) {
            // Row 0 is A and row 4 is E. The rows go in before setModel, so the selection starts
            // on a filled list; quantos 0 gives the empty board.
            for (int i = 0; i < quantos; ++i)
                lista.append(novo(QChar(u'A' + i)));
            selecao.setModel(&lista);
        }
        QObject *novo(const QString &nome) {
            pedidos.push_back(std::make_unique<QObject>());
            pedidos.back()->setObjectName(nome);
            return pedidos.back().get();
        }
        // Looks the name up through the current row, so a row that failed to follow its order
        // shows as a wrong letter. None gives a null string, which compares equal to "".
        QString selecionado() const {
            const int linha = selecao.linha();
            return linha < 0 ? QString() : lista.get(linha)->objectName();
        }
        // "insert 0 X", "remove 2", "move 2 0", "reset XY", "clear".
        void aplicar(const QString &operacao) {
            const QStringList partes = operacao.split(u' ');
            const QString nome = partes[0];
            if (nome == u"insert")
                lista.insert(partes[1].toInt(), novo(partes[2]));
            else if (nome == u"remove")
                lista.removeAt(partes[1].toInt());
            else if (nome == u"move")
                lista.move(partes[1].toInt(), partes[2].toInt());
            else if (nome == u"reset") {
                // value(1) gives an empty string when the operation has no argument, so "reset"
                // alone makes an empty list where partes[1] would be out of range.
                QList<QObject *> novos;
                for (QChar letra : partes.value(1))
                    novos.append(novo(letra));
                lista.reset(novos);
            } else
                QFAIL(qPrintable(operacao));
        }
    };

private slots:
    void reservaSeusVinculos() {
        SelecaoQuadro selecao;
        QVERIFY(bindingsReserved(&selecao));
    }

    // tecla is a method name and its argument. For proxima and anterior that is the first row in
    // view, which counts only when nothing is selected: from row 1, "proxima 0" goes to 2.
    void teclasMovemASelecao_data() {
        QTest::addColumn<int>("cartoes");
        QTest::addColumn<int>("antes");
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<int>("depois");

        QTest::newRow("next from none: the first in view") << 5 << -1 << "proxima 2" << 2;
        QTest::newRow("previous from none: the first in view") << 5 << -1 << "anterior 1" << 1;
        QTest::newRow("next") << 5 << 1 << "proxima 0" << 2;
        QTest::newRow("next stops at the last") << 5 << 4 << "proxima 0" << 4;
        QTest::newRow("previous") << 5 << 3 << "anterior 0" << 2;
        QTest::newRow("previous stops at the first") << 5 << 0 << "anterior 3" << 0;
        QTest::newRow("first") << 5 << 3 << "primeira" << 0;
        QTest::newRow("last") << 5 << -1 << "ultima" << 4;
        QTest::newRow("row past the end changes nothing") << 5 << 1 << "selecionar 5" << 1;
        QTest::newRow("negative row changes nothing") << 5 << 1 << "selecionar -1" << 1;
        QTest::newRow("empty board: next selects nothing") << 0 << -1 << "proxima 0" << -1;
        QTest::newRow("empty board: last selects nothing") << 0 << -1 << "ultima" << -1;
    }
    void teclasMovemASelecao() {
        QFETCH(int, cartoes);
        QFETCH(int, antes);
        QFETCH(QString, tecla);
        QFETCH(int, depois);
        Quadro quadro(cartoes);
        quadro.selecao.selecionar(antes);
        QCOMPARE(quadro.selecao.linha(), antes);
        QSignalSpy mudou(&quadro.selecao, &SelecaoQuadro::linhaChanged);

        const QStringList partes = tecla.split(u' ');
        const int argumento = partes.value(1).toInt();
        if (partes[0] == u"proxima")
            quadro.selecao.proxima(argumento);
        else if (partes[0] == u"anterior")
            quadro.selecao.anterior(argumento);
        else if (partes[0] == u"primeira")
            quadro.selecao.primeira();
        else if (partes[0] == u"ultima")
            quadro.selecao.ultima();
        else
            quadro.selecao.selecionar(argumento);

        QCOMPARE(quadro.selecao.linha(), depois);
        // A key that leaves the row where it was, such as next on row 4 of 5, must not notify.
        QCOMPARE(mudou.size(), antes == depois ? 0 : 1);
    }

    // The same order stays selected while it is on the board; when it leaves, the card in its
    // place, the one before when it was the last, none when the board empties.
    void selecaoSegueOsPedidos_data() {
        QTest::addColumn<QString>("selecionado");
        QTest::addColumn<QStringList>("operacoes");
        QTest::addColumn<QString>("depois");

        QTest::newRow("order added before") << "C" << QStringList{"insert 0 X"} << "C";
        QTest::newRow("order added after") << "C" << QStringList{"insert 4 X"} << "C";
        QTest::newRow("order before leaves") << "C" << QStringList{"remove 0"} << "C";
        QTest::newRow("order after leaves") << "C" << QStringList{"remove 4"} << "C";
        QTest::newRow("selected leaves: the next") << "C" << QStringList{"remove 2"} << "D";
        QTest::newRow("selected last leaves: the one before")
            << "E" << QStringList{"remove 4"} << "D";
        QTest::newRow("every order leaves: none")
            << "A" << QStringList{"remove 0", "remove 0", "remove 0", "remove 0", "remove 0"} << "";
        QTest::newRow("none stays none as orders arrive")
            << "" << QStringList{"insert 0 X", "remove 1"} << "";
        QTest::newRow("selected moves") << "C" << QStringList{"move 2 0"} << "C";
        QTest::newRow("another moves past it") << "C" << QStringList{"move 0 4"} << "C";
        // D was at row 3, and row 3 of VWXYZ is Y. VW has no row 3, so the case after this one
        // falls back to its last row.
        QTest::newRow("new list: same position") << "D" << QStringList{"reset VWXYZ"} << "Y";
        QTest::newRow("shorter new list: the last") << "D" << QStringList{"reset VW"} << "W";
        QTest::newRow("empty new list: none") << "D" << QStringList{"reset"} << "";
    }
    void selecaoSegueOsPedidos() {
        QFETCH(QString, selecionado);
        QFETCH(QStringList, operacoes);
        QFETCH(QString, depois);
        Quadro quadro;
        // C gives 'C' - 'A' = 2. An empty name has no first character to read and leaves the
        // selection at none.
        if (!selecionado.isEmpty())
            quadro.selecao.selecionar(selecionado[0].unicode() - u'A');
        QCOMPARE(quadro.selecionado(), selecionado);

        for (const QString &operacao : operacoes)
            quadro.aplicar(operacao);

        QCOMPARE(quadro.selecionado(), depois);
    }

    // Through the board's own filter: an order that finishes leaves the view and the next card
    // takes the selection; one moved back returns without taking it.
    void pedidoFinalizadoNoQuadro() {
        // Parent of the stores and declared first, so the filter and the selection are gone before
        // the stores are deleted.
        ObjectListModel pedidos;
        for (const QString &mesa : {u"1"_qs, u"2"_qs, u"3"_qs})
            pedidos.append(PedidoStoreFactory::fromEntity(
                Fixtures::pedido({Fixtures::item(u"X-Burguer"_qs, mesa)}, TipoPedidoEnum::mesa,
                                 mesa),
                &pedidos));
        PedidosFiltradosModel quadro(&pedidos);
        SelecaoQuadro selecao;
        selecao.setModel(&quadro);
        // Reads through the filter, because linha counts the rows in view, not those of pedidos.
        const auto mesa = [&] {
            return selecao.linha() < 0 ? QString() : quadro.get(selecao.linha())->identificador();
        };
        selecao.selecionar(1);
        QCOMPARE(mesa(), u"2"_qs);

        // Taken from the full list, where the order keeps row 1 even while the filter hides it.
        auto *segundo = static_cast<PedidoStore *>(pedidos.get(1));
        segundo->setStatus(StatusPedidoEnum::finalizado);
        QCOMPARE(quadro.count(), 2);
        QCOMPARE(mesa(), u"3"_qs);

        segundo->setStatus(StatusPedidoEnum::emAndamento);
        QCOMPARE(quadro.count(), 3);
        QCOMPARE(mesa(), u"3"_qs);
        // Order 2 is back at row 1, which pushes the selected 3 from row 1 to row 2.
        QCOMPARE(selecao.linha(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSelecaoQuadro)
#include "tst_selecao_quadro.moc"
