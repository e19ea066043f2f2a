#pragma once

#include "app/modules/pedido/pedido_entity.h"
#include "coleta_dados/ordered_json.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// The cloud point of sale's JSON: orders as its REST interface and its hub send them, and the
// bodies of the two status writes.
namespace ZelmoJson {

// An order object as a record. Anything that does not fit (a missing or mistyped key, an unknown
// status or kind, an order without items, a quantity that is not a number) fails with a message
// naming the key.
PedidoEntity pedido(const QJsonValue &value);

// The bodies of the two writes, keys in the order the service expects.
ColetaDados::OrderedJsonObject
corpoStatusProducao(int status, const std::optional<QDateTime> &dataHoraFinalizacao,
                    const QString &idPedido, const std::optional<QString> &idPontoImpressao);
ColetaDados::OrderedJsonObject corpoStatusItens(const QStringList &itens, int status);

// "2024-03-05T14:07:09.120": local date and time, milliseconds, no zone.
QString dataHoraLocal(const QDateTime &dataHora);

} // namespace ZelmoJson
