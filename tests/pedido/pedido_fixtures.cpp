/*
 * Builds the order and item records that the tests start from, with fixed values so that expected
 * results can be written as literals. The item builders stack: misto starts from item,
 * comComplementos extends whichever item it is given, and pedido wraps the finished list.
 */
#include "pedido_fixtures.h"

// QTest::toString allocates the text and QCOMPARE frees it after use, so a literal must not be
// returned here.
char *toString(const StatusPedidoEnum &status) {
    return QTest::toString(status.name());
}
char *toString(const TipoPedidoEnum &tipo) {
    return QTest::toString(tipo.name());
}
char *toString(const TipoItemEnum &tipo) {
    return QTest::toString(tipo.name());
}

namespace Fixtures {

// The day is fixed at 5 March 2024, whatever the real date, so two calls with the same time are
// equal.
QDateTime hoje(int hora, int minuto) {
    return QDateTime(QDate(2024, 3, 5), QTime(hora, minuto));
}

ItemPedidoEntity item(const QString &descricao, const QString &externalId,
                      StatusPedidoEnum status) {
    return ItemPedidoEntity{.descricao = descricao,
                            .dataHoraPedido = hoje(10, 0),
                            .quantidade = 1,
                            .externalId = externalId,
                            .status = status,
                            .codigoPedido = QStringLiteral("P1")};
}

// Works on its own copy and appends, so add-ons already there stay. Each new one points to the
// item through its externalId.
ItemPedidoEntity comComplementos(ItemPedidoEntity item, const QStringList &descricoes) {
    for (const QString &descricao : descricoes)
        item.complementos.append({.descricao = descricao, .idItemPedido = item.externalId});
    return item;
}

ItemPedidoEntity misto(const QString &descricao, const QString &externalId,
                       const QStringList &sabores) {
    ItemPedidoEntity resultado = item(descricao, externalId);
    resultado.tipoItem = TipoItemEnum::multissabor;
    // Numbers the flavours from 1: item "it-9" gets "it-9-1" and "it-9-2". Each is half a unit,
    // which adds up to one whole only with two flavours.
    int i = 0;
    for (const QString &sabor : sabores)
        resultado.sabores.append({.descricao = sabor,
                                  .idItem = externalId + u'-' + QString::number(++i),
                                  .idItemMisto = externalId,
                                  .tipoItem = TipoItemEnum::multissabor,
                                  .quantidade = 0.5});
    return resultado;
}

// The batch code is the same "P1" that item gives; it is not read from the items, so a test that
// changes theirs must change this one too.
PedidoEntity pedido(QList<ItemPedidoEntity> itens, TipoPedidoEnum tipo,
                    const QString &identificador) {
    return PedidoEntity{.identificador = identificador,
                        .numeroAtendimento = 345,
                        .externalId = QStringLiteral("7"),
                        .tipoPedido = tipo,
                        .atendente = QStringLiteral("Ana"),
                        .observacao = std::nullopt,
                        .itens = std::move(itens),
                        .codigoPedido = QStringLiteral("P1")};
}

} // namespace Fixtures
