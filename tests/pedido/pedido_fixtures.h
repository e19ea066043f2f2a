#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/enums/tipo_pedido_enum.h"
#include "app/modules/pedido/item/tipo_item_enum.h"
#include "app/modules/pedido/pedido_entity.h"

#include <QDateTime>
#include <QTest>

// Readable failures for QCOMPARE on the enumerations.
char *toString(const StatusPedidoEnum &status);
char *toString(const TipoPedidoEnum &tipo);
char *toString(const TipoItemEnum &tipo);

namespace Fixtures {

QDateTime hoje(int hora, int minuto);

// A plain waiting item of one unit; tests change what they need.
ItemPedidoEntity item(const QString &descricao, const QString &externalId,
                      StatusPedidoEnum status = StatusPedidoEnum::aguardando);

ItemPedidoEntity comComplementos(ItemPedidoEntity item, const QStringList &descricoes);

ItemPedidoEntity misto(const QString &descricao, const QString &externalId,
                       const QStringList &sabores);

PedidoEntity pedido(QList<ItemPedidoEntity> itens, TipoPedidoEnum tipo = TipoPedidoEnum::mesa,
                    const QString &identificador = QStringLiteral("12"));

} // namespace Fixtures
