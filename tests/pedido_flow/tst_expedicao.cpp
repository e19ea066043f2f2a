/*
 * Checks how the parts of an order held by several stations become one order, and when that order
 * counts as complete. Test rows are lists of steps fed to a MesclaExpo. The merged orders are then
 * flattened to short strings, so that item order, station and header are compared at once. The
 * completion rows go through the same merge before Expedicao groups the items by station again, so
 * they also depend on the merge tagging items with their station.
 */
#include "app/modules/pedido/hubs/mescla_expo.h"
#include "app/modules/pedido/models/expedicao.h"

#include <QTest>

namespace {
// An order part: `itens` as "externalId:status" (status value, "x" for cancelled).
PedidoEntity parte(const QString &externalId, const QString &identificador,
                   const QStringList &itens, const QString &codigo = u"A"_qs) {
    PedidoEntity pedido{
        .identificador = identificador, .externalId = externalId, .codigoPedido = codigo};
    // An item without a colon, such as "c1", takes status 0. "b:2" gives status 2, and "b:x" gives
    // status 0 with the deleted mark set, so a cancelled item differs from a waiting one by that
    // mark alone.
    for (const QString &item : itens) {
        const QStringList partes = item.split(u':');
        const bool cancelado = partes.value(1) == u"x";
        pedido.itens.append(ItemPedidoEntity{
            .dataHoraPedido = QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
            .externalId = partes[0],
            .status =
                StatusPedidoEnum::getByValue(cancelado ? 0 : partes.value(1, u"0"_qs).toInt()),
            .deletado = cancelado,
            .codigoPedido = codigo});
    }
    return pedido;
}

// "externalId@station" for each item of each merged order, "|" between orders.
QString resumo(const QList<PedidoEntity> &pedidos) {
    // The station after "@" is not set by parte, so it shows what the merge wrote. An empty list
    // gives an empty string.
    QStringList ordens;
    for (const PedidoEntity &pedido : pedidos) {
        QStringList itens;
        for (const ItemPedidoEntity &item : pedido.itens)
            itens << item.externalId + u'@' + item.idPontoImpressao;
        ordens << pedido.identificador + u' ' + itens.join(u',');
    }
    return ordens.join(u" | "_qs);
}

// One call on the merge. Carga replaces what a station holds, Alteracao updates the orders given,
// and Remocao takes an order out of one station. With no codigo, a removal names the order by
// externalId alone.
struct Passo {
    enum Tipo { Carga, Alteracao, Remocao } tipo{};
    QString estacao{};
    QList<PedidoEntity> pedidos{}; // Carga, Alteracao
    QString externalId{};          // Remocao
    QString codigo{};              // Remocao: one batch only
};
} // namespace

// Lets the step lists be stored in the test table's column and fetched back by type.
Q_DECLARE_METATYPE(QList<Passo>)

// The expo view's merging of the stations' parts of an order, and its completion rule.
class TstExpedicao : public QObject {
    Q_OBJECT

private slots:
    // After the steps: what the last step gave (the changed merged orders, or what a removal left
    // and removed), and everything merged.
    void mescla_data() {
        QTest::addColumn<QList<Passo>>("passos");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("todos");
        using P = Passo;
        // Station 2 loads first, yet the items of station 1 lead and its header wins: the order of
        // the station list decides, not the order of arrival. The expected last result is empty
        // because a load returns nothing that is compared.
        QTest::newRow("same order at two stations: one, items station by station")
            << QList<Passo>{{P::Carga, u"2"_qs, {parte(u"7"_qs, u"Bar"_qs, {u"b1"_qs})}},
                            {P::Carga,
                             u"1"_qs,
                             {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs, u"c2"_qs})}}}
            << QString() << u"Mesa 7 c1@1,c2@1,b1@2"_qs;
        // Station 2 sends just its own b1 and b2, and the result still carries c1 from station 1,
        // so a change gives back the whole merged order.
        QTest::newRow("a change of one station's part: sent merged")
            << QList<Passo>{{P::Carga, u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs})}},
                            {P::Carga, u"2"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"b1"_qs})}},
                            {P::Alteracao,
                             u"2"_qs,
                             {parte(u"7"_qs, u"Mesa 7"_qs, {u"b1"_qs, u"b2"_qs})}}}
            << u"Mesa 7 c1@1,b1@2,b2@2"_qs << u"Mesa 7 c1@1,b1@2,b2@2"_qs;
        QTest::newRow("a later part replaces the earlier, never adds to it")
            << QList<Passo>{{P::Alteracao,
                             u"1"_qs,
                             {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs, u"c2"_qs})}},
                            {P::Alteracao, u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c2"_qs})}}}
            << u"Mesa 7 c2@1"_qs << u"Mesa 7 c2@1"_qs;
        QTest::newRow("header from the first listed station with a part")
            << QList<Passo>{{P::Alteracao, u"2"_qs, {parte(u"7"_qs, u"do bar"_qs, {u"b1"_qs})}},
                            {P::Alteracao, u"1"_qs, {parte(u"7"_qs, u"da cozinha"_qs, {u"c1"_qs})}}}
            << u"da cozinha c1@1,b1@2"_qs << u"da cozinha c1@1,b1@2"_qs;
        // The order still has a part at station 2, so it comes back as remaining, without c1, and
        // the removed list stays empty.
        QTest::newRow("removal of one station's part: the rest sent again")
            << QList<Passo>{{P::Alteracao, u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs})}},
                            {P::Alteracao, u"2"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"b1"_qs})}},
                            {P::Remocao, u"1"_qs, {}, u"7"_qs}}
            << u"Mesa 7 b1@2 / removidos: "_qs << u"Mesa 7 b1@2"_qs;
        // Nothing remains of order 7, so the text before the slash is empty and the key 7/A is
        // listed as removed. Order 8 is untouched and is not sent again.
        QTest::newRow("removal of the last part: the order goes")
            << QList<Passo>{{P::Alteracao, u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs})}},
                            {P::Alteracao, u"1"_qs, {parte(u"8"_qs, u"Mesa 8"_qs, {u"c9"_qs})}},
                            {P::Remocao, u"1"_qs, {}, u"7"_qs}}
            << u" / removidos: 7/A"_qs << u"Mesa 8 c9@1"_qs;
        // An order is identified by externalId together with codigoPedido. Removing 7 with code B
        // leaves 7 with code A in place, and A is not reported as remaining because it did not
        // change.
        QTest::newRow("removal of one batch keeps the service's others")
            << QList<Passo>{{P::Alteracao,
                             u"1"_qs,
                             {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs}, u"A"_qs),
                              parte(u"7"_qs, u"Mesa 7"_qs, {u"c2"_qs}, u"B"_qs)}},
                            {P::Remocao, u"1"_qs, {}, u"7"_qs, u"B"_qs}}
            << u" / removidos: 7/B"_qs << u"Mesa 7 c1@1"_qs;
        QTest::newRow("removal at a station without the order changes nothing")
            << QList<Passo>{{P::Alteracao, u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs})}},
                            {P::Remocao, u"2"_qs, {}, u"7"_qs}}
            << u" / removidos: "_qs << u"Mesa 7 c1@1"_qs;
        // The load of station 2 holds order 8 alone, so its b1 disappears from order 7, while c1
        // stays because it belongs to station 1.
        QTest::newRow("a station's read drops what it no longer sends")
            << QList<Passo>{{P::Alteracao, u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs})}},
                            {P::Alteracao, u"2"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"b1"_qs})}},
                            {P::Carga, u"2"_qs, {parte(u"8"_qs, u"Mesa 8"_qs, {u"b8"_qs})}}}
            << QString() << u"Mesa 7 c1@1 | Mesa 8 b8@2"_qs;
    }
    void mescla() {
        QFETCH(QList<Passo>, passos);
        QFETCH(QString, ultimo);
        QFETCH(QString, todos);
        // The order of this list sets both the order of the items and which station gives the
        // header.
        MesclaExpo mescla({{u"1"_qs, u"Cozinha"_qs}, {u"2"_qs, u"Bar"_qs}});
        QString resultado;
        for (const Passo &passo : passos) {
            if (passo.tipo == Passo::Carga) {
                mescla.carregar(passo.estacao, passo.pedidos);
                // Without this, the result of an earlier step would stay and be compared as if the
                // load had given it.
                resultado.clear();
            } else if (passo.tipo == Passo::Alteracao) {
                resultado = resumo(mescla.alterar(passo.estacao, passo.pedidos));
            } else {
                const MesclaExpo::Remocao r =
                    mescla.remover(passo.estacao, passo.externalId, passo.codigo);
                QStringList removidos;
                // Removed orders come as pairs of externalId and code, written as "7/B".
                for (const auto &[externalId, codigo] : r.removidos)
                    removidos << externalId + u'/' + codigo;
                resultado = resumo(r.restantes) + u" / removidos: "_qs + removidos.join(u',');
            }
        }
        QCOMPARE(resultado, ultimo);
        QCOMPARE(resumo(mescla.pedidos()), todos);
        // Every item is tagged with its station's name.
        for (const PedidoEntity &pedido : mescla.pedidos()) {
            for (const ItemPedidoEntity &item : pedido.itens)
                QCOMPARE(item.nomePontoImpressao,
                         item.idPontoImpressao == u"1" ? u"Cozinha"_qs : u"Bar"_qs);
        }
    }

    // Where the writes go: an order's to each station holding a part, an item's to its own.
    void mesclaSaysWhereToWrite() {
        // Station 3 gets its part before station 1, and station 2 gets none. The answer below is 1
        // and 3, so it follows the list and leaves out stations without a part.
        MesclaExpo mescla({{u"1"_qs, u"Cozinha"_qs}, {u"2"_qs, u"Bar"_qs}, {u"3"_qs, u"Doces"_qs}});
        mescla.alterar(u"3"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"d1"_qs})});
        mescla.alterar(u"1"_qs, {parte(u"7"_qs, u"Mesa 7"_qs, {u"c1"_qs})});
        QCOMPARE(mescla.estacoesDoPedido(u"7"_qs, u"A"_qs), (QStringList{u"1"_qs, u"3"_qs}));
        // The externalId is known but this batch is not, so there is no station to write to.
        QCOMPARE(mescla.estacoesDoPedido(u"7"_qs, u"B"_qs), QStringList());
        QCOMPARE(mescla.estacaoDoItem(u"d1"_qs), u"3"_qs);
        // An unknown item gives an empty station id.
        QCOMPARE(mescla.estacaoDoItem(u"zz"_qs), QString());
    }

    // Stations as they come, each ready when its live items are finished; complete when all are.
    void completude_data() {
        QTest::addColumn<QList<PedidoEntity>>("partes"); // one per station, in order 1, 2, 3
        QTest::addColumn<QString>("prontas");            // per station: 1 ready, 0 not
        QTest::addColumn<bool>("completo");
        // The parts share one externalId and the default code A, so they merge into a single
        // order.
        const auto p = [](const QStringList &itens) { return parte(u"7"_qs, u"M"_qs, itens); };
        QTest::newRow("all finished")
            << QList{p({u"a:2"_qs}), p({u"b:2"_qs, u"c:2"_qs})} << u"11"_qs << true;
        QTest::newRow("one station open")
            << QList{p({u"a:2"_qs}), p({u"b:2"_qs, u"c:1"_qs})} << u"10"_qs << false;
        QTest::newRow("one station waiting")
            << QList{p({u"a:0"_qs}), p({u"b:2"_qs})} << u"01"_qs << false;
        // Station 2 has no live item left to wait for, so it counts as ready and does not hold the
        // order back.
        QTest::newRow("cancelled items only at a station")
            << QList{p({u"a:2"_qs}), p({u"b:x"_qs, u"c:x"_qs})} << u"11"_qs << true;
        // At station 1 the cancelled item is ignored and the finished one makes it ready. Station
        // 2 still has an item at status 1, which gives "10" and an incomplete order.
        QTest::newRow("a cancelled item does not hold its station")
            << QList{p({u"a:x"_qs, u"b:2"_qs}), p({u"c:1"_qs})} << u"10"_qs << false;
        QTest::newRow("three stations, the last open")
            << QList{p({u"a:2"_qs}), p({u"b:2"_qs}), p({u"c:0"_qs})} << u"110"_qs << false;
    }
    void completude() {
        QFETCH(QList<PedidoEntity>, partes);
        QFETCH(QString, prontas);
        QFETCH(bool, completo);
        // Station 3 has no name on purpose, to reach the fallback name checked at the end.
        MesclaExpo mescla({{u"1"_qs, u"Cozinha"_qs}, {u"2"_qs, u"Bar"_qs}, {u"3"_qs, {}}});
        for (qsizetype i = 0; i < partes.size(); ++i)
            mescla.alterar(QString::number(i + 1), {partes[i]});
        // Taking the first order is enough, because the parts of a row merge into one.
        const QList<ItemPedidoEntity> itens = mescla.pedidos().first().itens;
        const QList<Expedicao::Estacao> estacoes = Expedicao::agrupar(itens);
        QString vistas;
        for (const Expedicao::Estacao &estacao : estacoes)
            vistas += estacao.pronto ? u'1' : u'0';
        QCOMPARE(vistas, prontas);
        QCOMPARE(Expedicao::completo(itens), completo);
        QCOMPARE(estacoes.first().nome, u"Cozinha"_qs);
        // Rows with two parts never fill station 3, so the fallback name made from its id can be
        // checked in the three-station row alone.
        if (estacoes.size() == 3)
            QCOMPARE(estacoes.last().nome, u"Estação 3"_qs);
    }
};

QTEST_MAIN(TstExpedicao)
#include "tst_expedicao.moc"
