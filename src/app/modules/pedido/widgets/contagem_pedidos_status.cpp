/*
 * Keeps a count of the orders in a model that have the chosen status. Two sets of connections
 * drive it: those to the model, replaced in setPedidos(), and those to each order, rebuilt by
 * acompanhar() whenever the model changes. Both paths end in contar(), which recounts from scratch
 * and signals only a different total.
 */
#include "contagem_pedidos_status.h"

#include "app/modules/pedido/stores/pedido_store.h"

ContagemPedidosStatus::ContagemPedidosStatus(QObject *parent) : QObject(parent) {}

void ContagemPedidosStatus::setPedidos(QAbstractItemModel *pedidos) {
    if (m_pedidos == pedidos)
        return;
    // Without this the previous list would go on triggering recounts.
    for (const QMetaObject::Connection &conexao : std::as_const(m_conexoesModelo))
        disconnect(conexao);
    m_conexoesModelo.clear();
    m_pedidos = pedidos;
    if (pedidos) {
        const auto mudou = [this] { acompanhar(); };
        m_conexoesModelo = {
            connect(pedidos, &QAbstractItemModel::rowsInserted, this, mudou),
            connect(pedidos, &QAbstractItemModel::rowsRemoved, this, mudou),
            connect(pedidos, &QAbstractItemModel::rowsMoved, this, mudou),
            connect(pedidos, &QAbstractItemModel::modelReset, this, mudou),
            connect(pedidos, &QAbstractItemModel::layoutChanged, this, mudou),
            // A replaced row is a data change of that row.
            connect(pedidos, &QAbstractItemModel::dataChanged, this, mudou),
            // Nothing is read from a list that is going away.
            connect(pedidos, &QObject::destroyed, this,
                    [this] {
                        // With no model lerPedidos() returns an empty list, so the order
                        // connections are dropped and the count falls to 0.
                        m_pedidos = nullptr;
                        acompanhar();
                    }),
        };
    }
    acompanhar();
    emit pedidosChanged();
}

void ContagemPedidosStatus::setStatus(StatusPedidoEnum status) {
    if (m_status == status)
        return;
    m_status = status;
    // The orders followed are the same, so a recount is enough. quantidadeChanged, if due, comes
    // before statusChanged.
    contar();
    emit statusChanged();
}

QList<PedidoStore *> ContagemPedidosStatus::lerPedidos() const {
    QList<PedidoStore *> pedidos;
    if (!m_pedidos)
        return pedidos;
    const int linhas = m_pedidos->rowCount();
    pedidos.reserve(linhas);
    for (int linha = 0; linha < linhas; ++linha) {
        // Qt::UserRole is the object role of ObjectListModel and of proxies over it.
        auto *pedido = qobject_cast<PedidoStore *>(
            m_pedidos->index(linha, 0).data(Qt::UserRole).value<QObject *>());
        // Rows that hold no PedidoStore are skipped.
        if (pedido)
            pedidos.append(pedido);
    }
    return pedidos;
}

void ContagemPedidosStatus::acompanhar() {
    // Rebuilt in full: otherwise orders that left the list would still trigger counts, and those
    // that stayed would be connected once more at each change.
    for (const QMetaObject::Connection &conexao : std::as_const(m_conexoesPedidos))
        disconnect(conexao);
    m_conexoesPedidos.clear();
    for (PedidoStore *pedido : lerPedidos())
        m_conexoesPedidos.append(
            connect(pedido, &PedidoStore::statusChanged, this, &ContagemPedidosStatus::contar));
    contar();
}

void ContagemPedidosStatus::contar() {
    int quantidade = 0;
    for (const PedidoStore *pedido : lerPedidos()) {
        if (pedido->status() == m_status)
            ++quantidade;
    }
    // An order moving between two other statuses leaves the total equal and emits nothing.
    if (quantidade == m_quantidade)
        return;
    m_quantidade = quantidade;
    emit quantidadeChanged();
}
