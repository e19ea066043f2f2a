/*
 * Works out an order's status from its items by testing the cases in turn, the first match
 * winning.
 */
#include "pedido_entity.h"

#include <algorithm>

StatusPedidoEnum PedidoEntity::status() const {
    const auto temStatus = [](StatusPedidoEnum status) {
        return [status](const ItemPedidoEntity &item) { return item.status == status; };
    };
    if (std::all_of(itens.cbegin(), itens.cend(), [](const ItemPedidoEntity &item) {
            return item.status == StatusPedidoEnum::finalizado || item.deletado;
        }))
        return StatusPedidoEnum::finalizado;
    if (std::any_of(itens.cbegin(), itens.cend(), temStatus(StatusPedidoEnum::emAndamento)))
        return StatusPedidoEnum::emAndamento;
    // One item finished and one waiting gives emAndamento: the all-finished case has already
    // returned above.
    if (std::any_of(itens.cbegin(), itens.cend(), temStatus(StatusPedidoEnum::finalizado)))
        return StatusPedidoEnum::emAndamento;
    return StatusPedidoEnum::aguardando;
}
