#pragma once

#include "app/modules/pedido/item/item_pedido_imagem_entity.h"

#include <QObject>
#include <QProperty>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Picture of a product in observable form. In QML an absent field is `undefined`.
class ItemPedidoImagemStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado a partir de ItemPedidoImagemEntity")
    Q_PROPERTY(QVariant bytes READ qmlBytes NOTIFY bytesChanged)
    Q_PROPERTY(QVariant url READ qmlUrl NOTIFY urlChanged)

public:
    explicit ItemPedidoImagemStore(const ItemPedidoImagemEntity &imagem, QObject *parent = nullptr);

    std::optional<QByteArray> bytes() const { return m_bytes; }
    QBindable<std::optional<QByteArray>> bindableBytes() { return &m_bytes; }
    std::optional<QString> url() const { return m_url; }
    QBindable<std::optional<QString>> bindableUrl() { return &m_url; }

    ItemPedidoImagemEntity toEntity() const;

signals:
    void bytesChanged();
    void urlChanged();

private:
    QVariant qmlBytes() const;
    QVariant qmlUrl() const;

    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoImagemStore, std::optional<QByteArray>, m_bytes,
                               &ItemPedidoImagemStore::bytesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ItemPedidoImagemStore, std::optional<QString>, m_url,
                               &ItemPedidoImagemStore::urlChanged)
};

namespace ItemPedidoImagemStoreFactory {
// A new store; owned by `parent`, or by the caller when there is none.
ItemPedidoImagemStore *fromEntity(const ItemPedidoImagemEntity &imagem, QObject *parent = nullptr);
} // namespace ItemPedidoImagemStoreFactory
