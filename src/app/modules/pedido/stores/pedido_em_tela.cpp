/*
 * Follows one order at a time, swapping both its signal connections and its share of the store's
 * ownership.
 */
#include "pedido_em_tela.h"

PedidoEmTela::PedidoEmTela(QObject *parent) : QObject(parent) {}

PedidoEmTela::~PedidoEmTela() = default;

void PedidoEmTela::setPedido(PedidoStore *pedido) {
    if (m_pedido == pedido)
        return;
    // Read before the switch, so removidoChanged is emitted only if the value really differs
    // between the two orders.
    const bool removidoAntes = removido();
    if (m_pedido)
        disconnect(m_pedido, nullptr, this, nullptr);
    m_pedido = pedido;
    // The new one is shared before the old one is let go, which may delete it.
    QSharedPointer<PedidoStore> anterior =
        std::exchange(m_compartilhado, pedido ? pedido->sharedFromThis() : nullptr);
    if (pedido) {
        connect(pedido, &PedidoStore::removidoChanged, this, &PedidoEmTela::removidoChanged);
        // Matters for unshared stores; the QPointer is already null when destroyed arrives.
        connect(pedido, &QObject::destroyed, this, [this] {
            emit pedidoChanged();
            emit removidoChanged();
        });
    }
    anterior.reset();
    emit pedidoChanged();
    if (removidoAntes != removido())
        emit removidoChanged();
}
