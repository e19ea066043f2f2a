#pragma once

#include "app/modules/pedido/item/item_pedido_entity.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ItemPedidoStore;
class ObjectListModel;
class PedidoController;
class PedidoStore;

// The expo view's rules for one order: its items by station, each station ready when all of its
// live items are finished, and the order complete when every station is.
namespace Expedicao {
struct Estacao {
    QString id;
    QString nome;
    // Positions of its items in the order's list.
    QList<qsizetype> itens;
    bool pronto = false;
};
// Stations in the order their first item comes; an item without a station goes to one without
// an id. A station of cancelled items only is ready: there is nothing left to make there.
QList<Estacao> agrupar(const QList<ItemPedidoEntity> &itens);
// Every item finished or cancelled (an order's own rule applied across all stations).
bool completo(const QList<ItemPedidoEntity> &itens);
// The heading of a station: its name, else "Estação <id>".
QString nomeEstacao(const QString &id, const QString &nome);
} // namespace Expedicao

// One expo card's view of its order, kept current as the items change: `estacoes` lists per
// station {"id", "nome", "pronto", "itens" (the ItemPedidoStore objects)}; `completo` as above.
class ExpedicaoPedido : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PedidoStore *pedido READ pedido WRITE setPedido NOTIFY pedidoChanged)
    Q_PROPERTY(QVariantList estacoes READ estacoes NOTIFY estacoesChanged)
    Q_PROPERTY(bool completo READ completo NOTIFY completoChanged)

public:
    explicit ExpedicaoPedido(QObject *parent = nullptr);

    PedidoStore *pedido() const;
    void setPedido(PedidoStore *pedido);
    QVariantList estacoes() const { return m_estacoes; }
    bool completo() const { return m_completo; }
    // "2x Pizza de calabresa" as the board writes it, but wrapping between words only: read from
    // across the room, a word cut in two is misread.
    Q_INVOKABLE static QString linhaItem(double quantidade, int numeroCasasDecimais,
                                         const QString &descricao);

signals:
    void pedidoChanged();
    void estacoesChanged();
    void completoChanged();

private:
    void _religar();
    void _ler();

    QPointer<PedidoStore> m_pedido;
    QList<QMetaObject::Connection> m_ligacoes;
    QVariantList m_estacoes;
    bool m_completo = false;
};

// The expo screen's cards, from the board's orders: every order held, finished or not, until
// the expeditor bumps it. An order whose every station finished stays (also when the source then
// drops it, as the sources drop finished orders) until it is bumped; one dropped while still
// being made leaves at once.
//
// The bump (`expedir`): a complete order leaves, with nothing to write; one not complete is,
// once the expeditor confirms it, finished at every station through the board's controller, and
// leaves once written. A failure comes as `falhou` with the message to show, and the card stays.
class PainelExpedicao : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        PedidoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(ObjectListModel *pedidos READ pedidos CONSTANT)

public:
    explicit PainelExpedicao(QObject *parent = nullptr);
    ~PainelExpedicao() override;

    PedidoController *controller() const;
    void setController(PedidoController *controller);
    ObjectListModel *pedidos() const { return m_pedidos; }

    Q_INVOKABLE void expedir(PedidoStore *pedido);

signals:
    void controllerChanged();
    void falhou(const QString &mensagem);
    void expedido(const QString &titulo);

private:
    static QString chave(const PedidoStore *pedido);
    void _sincronizar();
    void _retirar(PedidoStore *pedido);

    QPointer<PedidoController> m_controller;
    // A bump's question is open: further bumps (a key pressed again) wait for its answer.
    bool m_confirmando = false;
    QMetaObject::Connection m_ligacoes[4];
    ObjectListModel *m_pedidos;
    // A share of every listed order, taken while the board still holds it: an order the source
    // drops stays readable here while it is listed.
    QHash<PedidoStore *, QSharedPointer<PedidoStore>> m_compartilhados;
    // Complete orders the source no longer sends, kept until bumped.
    QList<PedidoStore *> m_mantidos;
    // Bumped orders the source still sends finished; an order sent open again comes back.
    QSet<QString> m_expedidos;
};
