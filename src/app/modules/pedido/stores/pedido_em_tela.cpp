#include "pedido_em_tela.h"

PedidoEmTela::PedidoEmTela(QObject *parent) : QObject(parent) {}

PedidoEmTela::~PedidoEmTela() {
    if (m_atual)
        m_atual->liberar();
}

void PedidoEmTela::setPedido(PedidoStore *pedido) {
    if (m_pedido == pedido)
        return;
    m_pedido = pedido;
    emit pedidoChanged();
    seguir(pedido);
}

void PedidoEmTela::seguir(PedidoStore *pedido) {
    if (m_atual == pedido)
        return;
    const bool removidoAntes = removido();
    // The new one is held before the old one is let go: the old may be deleted on release.
    if (pedido) {
        pedido->reter();
        connect(pedido, &PedidoStore::removidoChanged, this, &PedidoEmTela::removidoChanged);
        connect(pedido, &QObject::destroyed, this, [this] {
            emit atualChanged();
            emit removidoChanged();
        });
    }
    const QPointer<PedidoStore> anterior = std::exchange(m_atual, pedido);
    if (anterior) {
        disconnect(anterior, nullptr, this, nullptr);
        anterior->liberar();
    }
    emit atualChanged();
    if (removidoAntes != removido())
        emit removidoChanged();
}
