#pragma once

#include "app/shared/models/acompanhamento.h"

#include <QObject>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>
#include <unordered_map>

class ObjectListModel;
class PedidoStore;

// The orders of the board that are not finished, in the list's order: a live view over the
// controller's `pedidos`, not a copy. Same roles as the list ("object", "modelData"); an order
// that finishes leaves the view and one moved back returns in its place.
class PedidosFiltradosModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Exposto por PedidoController.pedidosFiltrados")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit PedidosFiltradosModel(ObjectListModel *pedidos, QObject *parent = nullptr);

    int count() const { return rowCount(); }
    Q_INVOKABLE PedidoStore *get(int row) const;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void acompanhar(QObject *pedido);
    void soltar(QObject *pedido);

    ObjectListModel *m_pedidos;
    // What each row of the list held when last seen: a replaced row is known only after the fact.
    QList<QObject *> m_linhas;
    // One status connection per listed order, however many rows hold it.
    std::unordered_map<QObject *, Acompanhamento> m_acompanhados;
};
