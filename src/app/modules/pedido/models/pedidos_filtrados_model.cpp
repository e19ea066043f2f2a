/*
 * Shows the unfinished orders of a source list by filtering on status. Beside the proxy's own
 * mapping, m_linhas mirrors which object sits on each source row, so that a removed or replaced
 * order can still be named after the list has changed. The source's signals update that mirror and
 * pass orders to acompanhar and soltar, which count rows per order in m_acompanhados. A followed
 * order's finalizadoChanged makes the filter run again.
 */
#include "pedidos_filtrados_model.h"

#include "app/modules/pedido/stores/pedido_store.h"
#include "app/shared/models/object_list_model.h"

PedidosFiltradosModel::PedidosFiltradosModel(ObjectListModel *pedidos, QObject *parent)
    : QSortFilterProxyModel(parent), m_pedidos(pedidos) {
    connect(pedidos, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    QObject *pedido = m_pedidos->get(row);
                    m_linhas.insert(row, pedido);
                    acompanhar(pedido);
                }
            });
    connect(pedidos, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                // Goes from last to first, so each takeAt leaves the lower rows still to be taken
                // at their old positions.
                for (int row = last; row >= first; --row)
                    soltar(m_linhas.takeAt(row));
            });
    // Qt gives the destination as counted before the move. Row 1 moved to destination 4 therefore
    // lands at 3, while row 4 moved to destination 1 lands at 1.
    connect(pedidos, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int, const QModelIndex &, int destino) {
                m_linhas.move(first, destino > first ? destino - 1 : destino);
            });
    connect(pedidos, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    QObject *pedido = m_pedidos->get(row);
                    // Changed data with the same object on the row needs no bookkeeping.
                    if (m_linhas.at(row) == pedido)
                        continue;
                    acompanhar(pedido);
                    soltar(std::exchange(m_linhas[row], pedido));
                }
            });
    connect(pedidos, &QAbstractItemModel::modelReset, this, [this] {
        // The new rows are followed before the old ones are released, so an order present in both
        // lists never drops to zero and keeps its connection.
        const QList<QObject *> anteriores = std::exchange(m_linhas, m_pedidos->objects());
        for (QObject *pedido : std::as_const(m_linhas))
            acompanhar(pedido);
        for (QObject *pedido : anteriores)
            soltar(pedido);
    });
    m_linhas = pedidos->objects();
    for (QObject *pedido : std::as_const(m_linhas))
        acompanhar(pedido);
    // After the bookkeeping above, so the filter sees every row already followed.
    setSourceModel(pedidos);

    // count is just rowCount, so it has no change signal of its own and borrows those of the
    // proxy.
    for (const char *sinal :
         {SIGNAL(rowsInserted(QModelIndex, int, int)), SIGNAL(rowsRemoved(QModelIndex, int, int)),
          SIGNAL(modelReset()), SIGNAL(layoutChanged())})
        connect(this, sinal, this, SIGNAL(countChanged()));
}

PedidoStore *PedidosFiltradosModel::get(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    return static_cast<PedidoStore *>(m_pedidos->get(mapToSource(index(row, 0)).row()));
}

bool PedidosFiltradosModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const auto *pedido = static_cast<const PedidoStore *>(m_pedidos->get(sourceRow));
    return pedido && pedido->status() != StatusPedidoEnum::finalizado;
}

void PedidosFiltradosModel::acompanhar(QObject *pedido) {
    Acompanhamento &acompanhamento = m_acompanhados.try_emplace(pedido, pedido).first->second;
    if (acompanhamento.linhas++ == 0) {
        // Only a change across finalizado moves an order in or out of the view.
        acompanhamento.conectar(connect(static_cast<PedidoStore *>(pedido),
                                        &PedidoStore::finalizadoChanged, this,
                                        [this] { invalidateRowsFilter(); }));
    }
}

// The pointer serves as a lookup key and is not dereferenced. An order held by two rows has linhas
// at 2, and its entry goes with the second release.
void PedidosFiltradosModel::soltar(QObject *pedido) {
    const auto acompanhamento = m_acompanhados.find(pedido);
    if (acompanhamento != m_acompanhados.end() && --acompanhamento->second.linhas == 0)
        m_acompanhados.erase(acompanhamento);
}
