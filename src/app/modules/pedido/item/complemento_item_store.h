/*
 * Exposes the two texts of an add-on as bindable properties, filled from an entity and turned back
 * into one by toEntity. QML can read and observe them but neither create the object nor assign to
 * them; C++ changes them through the bindables.
 */
#pragma once

#include "app/modules/pedido/item/complemento_item_entity.h"

#include <QObject>
#include <QProperty>
#include <QtQml/qqmlregistration.h>

// One add-on in observable form.
class ComplementoItemStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado a partir de ComplementoItemEntity")
    Q_PROPERTY(QString descricao READ descricao NOTIFY descricaoChanged BINDABLE bindableDescricao)
    Q_PROPERTY(QString idItemPedido READ idItemPedido NOTIFY idItemPedidoChanged BINDABLE
                   bindableIdItemPedido)

public:
    explicit ComplementoItemStore(const ComplementoItemEntity &complemento,
                                  QObject *parent = nullptr);

    QString descricao() const { return m_descricao; }
    // Setting a different value through this emits descricaoChanged; setting an equal one emits
    // nothing.
    QBindable<QString> bindableDescricao() { return &m_descricao; }
    QString idItemPedido() const { return m_idItemPedido; }
    QBindable<QString> bindableIdItemPedido() { return &m_idItemPedido; }

    // Builds a new record from the current values, not from the entity given at construction.
    ComplementoItemEntity toEntity() const;

signals:
    void descricaoChanged();
    void idItemPedidoChanged();

private:
    // The property emits the signal named here by itself, so no setter has to.
    Q_OBJECT_BINDABLE_PROPERTY(ComplementoItemStore, QString, m_descricao,
                               &ComplementoItemStore::descricaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ComplementoItemStore, QString, m_idItemPedido,
                               &ComplementoItemStore::idItemPedidoChanged)
};

namespace ComplementoItemStoreFactory {
// A new store; owned by `parent`, or by the caller when there is none.
ComplementoItemStore *fromEntity(const ComplementoItemEntity &complemento,
                                 QObject *parent = nullptr);
} // namespace ComplementoItemStoreFactory
