/*
 * Declares the view of a flavour that QML reads and ItemPedidoStore keeps in its list. Data enters
 * through the constructor and leaves through toEntity. The simple fields are bindable properties
 * with change signals, while the add-ons are a plain list exposed as constant.
 */
#pragma once

#include "app/modules/pedido/item/complemento_item_store.h"
#include "app/modules/pedido/item/sabor_item_entity.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QQmlListProperty>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One flavour or part of a composed item in observable form; never changed after construction.
class SaborItemStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Criado a partir de SaborItemEntity")
    Q_PROPERTY(QString descricao READ descricao NOTIFY descricaoChanged BINDABLE bindableDescricao)
    Q_PROPERTY(QString idItem READ idItem NOTIFY idItemChanged BINDABLE bindableIdItem)
    Q_PROPERTY(
        QString idItemMisto READ idItemMisto NOTIFY idItemMistoChanged BINDABLE bindableIdItemMisto)
    Q_PROPERTY(TipoItemEnum tipoItemOwner READ tipoItemOwner NOTIFY tipoItemOwnerChanged BINDABLE
                   bindableTipoItemOwner)
    Q_PROPERTY(
        double quantidade READ quantidade NOTIFY quantidadeChanged BINDABLE bindableQuantidade)
    Q_PROPERTY(QQmlListProperty<ComplementoItemStore> complementos READ qmlComplementos CONSTANT)
    Q_PROPERTY(QVariant observacao READ qmlObservacao NOTIFY observacaoChanged)

public:
    explicit SaborItemStore(const SaborItemEntity &sabor, QObject *parent = nullptr);

    QString descricao() const { return m_descricao; }
    // A QBindable over a mutable property also accepts writes and bindings. Callers should only
    // observe through this and the bindables below, since the store is meant to stay as it was
    // built.
    QBindable<QString> bindableDescricao() { return &m_descricao; }
    QString idItem() const { return m_idItem; }
    QBindable<QString> bindableIdItem() { return &m_idItem; }
    // Not interchangeable with idItem: that one addresses the flavour's own line, this one the
    // composed item above it.
    QString idItemMisto() const { return m_idItemMisto; }
    QBindable<QString> bindableIdItemMisto() { return &m_idItemMisto; }
    // Composition of the item the flavour belongs to.
    TipoItemEnum tipoItemOwner() const { return m_tipoItemOwner; }
    // Filled from the entity's tipoItem, and written back under that name by toEntity.
    QBindable<TipoItemEnum> bindableTipoItemOwner() { return &m_tipoItemOwner; }
    double quantidade() const { return m_quantidade; }
    QBindable<double> bindableQuantidade() { return &m_quantidade; }
    // The reference is valid while this store lives, and the listed stores remain its children, so
    // callers must not delete them.
    const QList<ComplementoItemStore *> &complementos() const { return m_complementos; }
    // No value and an empty text are different states, and both survive the trip back to an
    // entity.
    std::optional<QString> observacao() const { return m_observacao; }
    QBindable<std::optional<QString>> bindableObservacao() { return &m_observacao; }

    // ItemPedidoStore::atualizar compares these results with the incoming flavours. A field left
    // out here would look changed whenever the source fills it, and the flavour stores would be
    // built again on each refresh.
    SaborItemEntity toEntity() const;

signals:
    // Raised by the bindable properties that name them below; no method emits them by hand.
    void descricaoChanged();
    void idItemChanged();
    void idItemMistoChanged();
    void tipoItemOwnerChanged();
    void quantidadeChanged();
    void observacaoChanged();

private:
    QQmlListProperty<ComplementoItemStore> qmlComplementos();
    // Private, yet reachable from QML through Q_PROPERTY, whose generated code is part of the
    // class.
    QVariant qmlObservacao() const;

    Q_OBJECT_BINDABLE_PROPERTY(SaborItemStore, QString, m_descricao,
                               &SaborItemStore::descricaoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SaborItemStore, QString, m_idItem, &SaborItemStore::idItemChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SaborItemStore, QString, m_idItemMisto,
                               &SaborItemStore::idItemMistoChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SaborItemStore, TipoItemEnum, m_tipoItemOwner,
                               &SaborItemStore::tipoItemOwnerChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SaborItemStore, double, m_quantidade,
                               &SaborItemStore::quantidadeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SaborItemStore, std::optional<QString>, m_observacao,
                               &SaborItemStore::observacaoChanged)
    QList<ComplementoItemStore *> m_complementos;
};

namespace SaborItemStoreFactory {
// A new store; owned by `parent`, or by the caller when there is none.
SaborItemStore *fromEntity(const SaborItemEntity &sabor, QObject *parent = nullptr);
} // namespace SaborItemStoreFactory
