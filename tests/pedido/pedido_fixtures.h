#pragma once

#include "app/modules/pedido/entity/pedido_entity.h"
#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/enums/tipo_pedido_enum.h"
#include "app/modules/pedido/submodules/item/enums/tipo_item_enum.h"

#include <QDateTime>
#include <QTest>

// Readable failures for QCOMPARE on the enumerations.
inline char *toString(const StatusPedidoEnum &status) {
    return QTest::toString(status.name());
}
inline char *toString(const TipoPedidoEnum &tipo) {
    return QTest::toString(tipo.name());
}
inline char *toString(const TipoItemEnum &tipo) {
    return QTest::toString(tipo.name());
}

namespace Fixtures {

inline QDateTime hoje(int hora, int minuto) {
    return QDateTime(QDate(2024, 3, 5), QTime(hora, minuto));
}

// A plain waiting item of one unit; tests change what they need.
inline ItemPedidoEntity item(const QString &descricao, const QString &externalId,
                             StatusPedidoEnum status = StatusPedidoEnum::aguardando) {
    return ItemPedidoEntity{.descricao = descricao,
                            .dataHoraPedido = hoje(10, 0),
                            .quantidade = 1,
                            .externalId = externalId,
                            .status = status,
                            .codigoPedido = QStringLiteral("P1")};
}

inline ItemPedidoEntity comComplementos(ItemPedidoEntity item, const QStringList &descricoes) {
    for (const QString &descricao : descricoes)
        item.complementos.append({.descricao = descricao, .idItemPedido = item.externalId});
    return item;
}

inline ItemPedidoEntity misto(const QString &descricao, const QString &externalId,
                              const QStringList &sabores) {
    ItemPedidoEntity resultado = item(descricao, externalId);
    resultado.tipoItem = TipoItemEnum::multissabor;
    int i = 0;
    for (const QString &sabor : sabores)
        resultado.sabores.append({.descricao = sabor,
                                  .idItem = externalId + u'-' + QString::number(++i),
                                  .idItemMisto = externalId,
                                  .tipoItem = TipoItemEnum::multissabor,
                                  .quantidade = 0.5});
    return resultado;
}

inline PedidoEntity pedido(QList<ItemPedidoEntity> itens,
                           TipoPedidoEnum tipo = TipoPedidoEnum::mesa,
                           const QString &identificador = QStringLiteral("12")) {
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
