/*
 * Turns one flavour entity into an observable store and back. The constructor copies the simple
 * fields and builds a child store for each add-on, and toEntity reads both into a fresh entity.
 * There is no refresh path: ItemPedidoStore discards these objects and builds new ones when
 * flavours differ.
 */
#include "sabor_item_store.h"

#include "app/shared/models/qml_list.h"
#include "app/shared/models/qml_optional.h"
#include "utils/core/binding_reserve.h"

SaborItemStore::SaborItemStore(const SaborItemEntity &sabor, QObject *parent)
    : QObject(parent), m_descricao(sabor.descricao), m_idItem(sabor.idItem),
      m_idItemMisto(sabor.idItemMisto), m_tipoItemOwner(sabor.tipoItem),
      m_quantidade(sabor.quantidade), m_observacao(sabor.observacao) {
    m_complementos.reserve(sabor.complementos.size());
    // With `this` as parent, the add-on stores are destroyed together with the flavour.
    for (const ComplementoItemEntity &complemento : sabor.complementos)
        m_complementos.append(ComplementoItemStoreFactory::fromEntity(complemento, this));
    reserveBindings(this);
}

// Needs no version counter for the add-ons, unlike ItemPedidoStore, because the list stays as the
// constructor filled it.
SaborItemEntity SaborItemStore::toEntity() const {
    QList<ComplementoItemEntity> complementos;
    complementos.reserve(m_complementos.size());
    for (const ComplementoItemStore *complemento : m_complementos)
        complementos.append(complemento->toEntity());
    return {.descricao = m_descricao,
            .idItem = m_idItem,
            .idItemMisto = m_idItemMisto,
            .tipoItem = m_tipoItemOwner,
            .complementos = std::move(complementos),
            .quantidade = m_quantidade,
            .observacao = m_observacao};
}

QQmlListProperty<ComplementoItemStore> SaborItemStore::qmlComplementos() {
    return readOnlyListProperty(this, &m_complementos);
}

QVariant SaborItemStore::qmlObservacao() const {
    return optionalToVariant(m_observacao.value());
}

SaborItemStore *SaborItemStoreFactory::fromEntity(const SaborItemEntity &sabor, QObject *parent) {
    return new SaborItemStore(sabor, parent);
}
