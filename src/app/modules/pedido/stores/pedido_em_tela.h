#pragma once

#include "app/modules/pedido/stores/pedido_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The order a screen or snack bar shows. It holds the store, so the board dropping it never
// leaves the view with a released order. `atual` is what to show; `removido` tells that the
// order has left the point-of-sale system meanwhile.
class PedidoEmTela : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PedidoStore *pedido READ pedido WRITE setPedido NOTIFY pedidoChanged)
    Q_PROPERTY(PedidoStore *atual READ atual NOTIFY atualChanged)
    Q_PROPERTY(bool removido READ removido NOTIFY removidoChanged)

public:
    explicit PedidoEmTela(QObject *parent = nullptr);
    ~PedidoEmTela() override;

    PedidoStore *pedido() const { return m_pedido; }
    void setPedido(PedidoStore *pedido);
    PedidoStore *atual() const { return m_atual; }
    bool removido() const { return m_atual && m_atual->removido(); }

signals:
    void pedidoChanged();
    void atualChanged();
    void removidoChanged();

private:
    void seguir(PedidoStore *pedido);

    QPointer<PedidoStore> m_pedido;
    QPointer<PedidoStore> m_atual;
};
