#pragma once

#include "app/shared/coleta_dados_utils.h"

#include <QList>

class ItemPedidoStore;
class PedidoStore;

// The values the usage events report, read from the board's stores at the moment of the change.
ColetaDadosPedido coletaDadosDe(const PedidoStore &pedido);
// The items must belong to one order; the order code is the first item's.
ColetaDadosItens coletaDadosDe(const QList<ItemPedidoStore *> &itens);
