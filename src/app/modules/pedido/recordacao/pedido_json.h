#pragma once

#include "app/modules/pedido/pedido_entity.h"

#include <QByteArray>

// An order record as compact JSON of our own, to keep it in the local database and read it back
// unchanged (dates as local ISO 8601 with milliseconds, enumerations by value).
namespace PedidoJson {
QByteArray paraJson(const PedidoEntity &pedido);
// Fails with an AppException when the text is not an order written by paraJson.
PedidoEntity deJson(const QByteArray &json);
} // namespace PedidoJson
