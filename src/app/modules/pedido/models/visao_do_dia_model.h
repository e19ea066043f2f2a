#pragma once

#include "app/shared/models/acompanhamento.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <unordered_map>

class ObjectListModel;
class PedidoStore;

// What the station still has to make, summed by product over every open order: one row per
// product with the quantities waiting and in preparation, largest total first, then by name.
// Finished and deleted items, and finished orders, do not count. A product is its name and its
// number of decimal places, so kilos and units of the same name never add up.
//
// It works only while `ativo` (the panel that shows it is open): then it follows the order list
// and every order's and item's status, and recomputes once per turn of the event loop however
// many changes arrived. Rows are updated, moved, inserted and removed by product, never reset.
class VisaoDoDiaModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Exposto por PedidoController.visaoDoDia")
    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY ativoChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        DescricaoRole = Qt::UserRole,
        QuantidadeRole,
        AguardandoRole,
        EmPreparoRole,
        // The quantities as the card writes them ("7", "1,500"); the parts are empty when zero.
        QuantidadeTextoRole,
        AguardandoTextoRole,
        EmPreparoTextoRole,
        // "7 Pizza de calabresa — 4 aguardando, 3 em preparo"
        TextoRole,
    };
    Q_ENUM(Role)

    explicit VisaoDoDiaModel(ObjectListModel *pedidos, QObject *parent = nullptr);
    ~VisaoDoDiaModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool ativo() const { return m_ativo; }
    // Switched on, the rows are current at once; switched off, they are dropped and nothing is
    // followed any more.
    void setAtivo(bool ativo);
    int count() const { return int(m_linhas.size()); }
    // The line of a row, for tests and the screen reader.
    Q_INVOKABLE QString texto(int row) const;

signals:
    void ativoChanged();
    void countChanged();

private:
    struct Linha {
        QString descricao;
        int casas = 0;
        double aguardando = 0;
        double emPreparo = 0;
        double total() const { return aguardando + emPreparo; }
        bool mesmoProduto(const Linha &outra) const {
            return descricao == outra.descricao && casas == outra.casas;
        }
    };
    void agendar();
    void recalcular();
    QList<Linha> somar();
    void acompanhar(PedidoStore *pedido);
    void soltarTodos();
    void aplicar(const QList<Linha> &novas);

    ObjectListModel *m_pedidos;
    bool m_ativo = false;
    bool m_agendado = false;
    QList<QMetaObject::Connection> m_conexoesLista;
    // The connections kept for each order while it is listed.
    std::unordered_map<PedidoStore *, Acompanhamento> m_acompanhados;
    QList<Linha> m_linhas;
};
