/*
 * Reads plain values out of the live stores for a usage report.
 */
#include "pedido_coleta_dados.h"

#include "app/modules/pedido/item/item_pedido_store.h"
#include "pedido_store.h"

ColetaDadosPedido coletaDadosDe(const PedidoStore &pedido) {
    ColetaDadosPedido dados;
    dados.externalId = pedido.externalId();
    dados.codigoPedido = pedido.codigoPedidoItem();
    for (const ItemPedidoStore *item : pedido.itens())
        dados.idItens.append(item->externalId());
    // Empty unless the order is finished and an item has a finish time.
    dados.duracaoPreparo = pedido.duracaoPreparo();
    dados.tipoPedido = pedido.tipoPedido().descricao();
    dados.etapa = pedido.status().descricao();
    return dados;
}

ColetaDadosItens coletaDadosDe(const QList<ItemPedidoStore *> &itens) {
    ColetaDadosItens dados;
    for (const ItemPedidoStore *item : itens)
        dados.externalIds.append(item->externalId());
    // first() needs a non-empty list; without items the code keeps its default.
    if (!itens.isEmpty())
        dados.codigoPedido = itens.first()->codigoPedido();
    return dados;
}
