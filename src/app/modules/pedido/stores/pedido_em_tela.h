#pragma once

#include "app/modules/pedido/stores/pedido_store.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>

// The order a screen or snack bar shows. It shares the store, so the board dropping the order
// never leaves the view with a deleted one; `removido` tells that the order has left the
// point-of-sale system meanwhile.
class PedidoEmTela : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PedidoStore *pedido READ pedido WRITE setPedido NOTIFY pedidoChanged)
    Q_PROPERTY(bool removido READ removido NOTIFY removidoChanged)

public:
    explicit PedidoEmTela(QObject *parent = nullptr);
    ~PedidoEmTela() override;

    PedidoStore *pedido() const { return m_pedido; }
    void setPedido(PedidoStore *pedido);
    bool removido() const { return m_pedido && m_pedido->removido(); }

signals:
    void pedidoChanged();
    void removidoChanged();

private:
    QPointer<PedidoStore> m_pedido;
    // Empty for a store nobody shares (one owned by its parent).
    QSharedPointer<PedidoStore> m_compartilhado;
};
