/*
 * Copies an add-on record into bindable properties and back, so toEntity reflects their current
 * values.
 */
#include "complemento_item_store.h"

#include "utils/core/binding_reserve.h"

// Values set in the initializer list emit no change signal.
ComplementoItemStore::ComplementoItemStore(const ComplementoItemEntity &complemento,
                                           QObject *parent)
    : QObject(parent), m_descricao(complemento.descricao),
      m_idItemPedido(complemento.idItemPedido) {
    reserveBindings(this);
}

ComplementoItemEntity ComplementoItemStore::toEntity() const {
    return {.descricao = m_descricao, .idItemPedido = m_idItemPedido};
}

ComplementoItemStore *
ComplementoItemStoreFactory::fromEntity(const ComplementoItemEntity &complemento, QObject *parent) {
    return new ComplementoItemStore(complemento, parent);
}
