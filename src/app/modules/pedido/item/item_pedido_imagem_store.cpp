/*
 * Copies a product picture's optional bytes and address into bindable properties and back, and
 * converts each to a QVariant for QML.
 */
#include "item_pedido_imagem_store.h"

#include "app/shared/models/qml_optional.h"
#include "utils/core/binding_reserve.h"

ItemPedidoImagemStore::ItemPedidoImagemStore(const ItemPedidoImagemEntity &imagem, QObject *parent)
    : QObject(parent), m_bytes(imagem.bytesImagem), m_url(imagem.urlImagem) {
    reserveBindings(this);
}

ItemPedidoImagemEntity ItemPedidoImagemStore::toEntity() const {
    return {.bytesImagem = m_bytes, .urlImagem = m_url};
}

// value() here is the property's getter and yields the optional itself, so absent bytes do not
// throw.
QVariant ItemPedidoImagemStore::qmlBytes() const {
    return optionalToVariant(m_bytes.value());
}
QVariant ItemPedidoImagemStore::qmlUrl() const {
    return optionalToVariant(m_url.value());
}

ItemPedidoImagemStore *
ItemPedidoImagemStoreFactory::fromEntity(const ItemPedidoImagemEntity &imagem, QObject *parent) {
    return new ItemPedidoImagemStore(imagem, parent);
}
