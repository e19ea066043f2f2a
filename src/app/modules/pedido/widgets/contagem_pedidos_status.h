#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PedidoStore;

// How many orders of a list have a given status; recounted when the list changes or when any
// order's status changes. The list is a model whose rows hold the order stores (ObjectListModel
// or a proxy over one).
class ContagemPedidosStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *pedidos READ pedidos WRITE setPedidos NOTIFY pedidosChanged)
    Q_PROPERTY(StatusPedidoEnum status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY quantidadeChanged)

public:
    explicit ContagemPedidosStatus(QObject *parent = nullptr);

    QAbstractItemModel *pedidos() const { return m_pedidos; }
    void setPedidos(QAbstractItemModel *pedidos);
    StatusPedidoEnum status() const { return m_status; }
    void setStatus(StatusPedidoEnum status);
    int quantidade() const { return m_quantidade; }

signals:
    void pedidosChanged();
    void statusChanged();
    void quantidadeChanged();

private:
    // Follows the status of every order now in the list, then counts.
    void acompanhar();
    void contar();
    QList<PedidoStore *> lerPedidos() const;

    QPointer<QAbstractItemModel> m_pedidos;
    StatusPedidoEnum m_status;
    int m_quantidade = 0;
    QList<QMetaObject::Connection> m_conexoesModelo;
    QList<QMetaObject::Connection> m_conexoesPedidos;
};
