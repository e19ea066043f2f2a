#pragma once

#include "app/modules/pedido/pedido_entity.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The expo view's orders assembled from the stations' own: each station sends its part of an
// order (the same externalId and codigoPedido), and the expeditor sees one order with the items of
// all of them, each item tagged with its station. The latest part of a station replaces its
// earlier one; the header (identification, kind, note) is the first listed station's that has a
// part. Items come station by station in the listed order, each station's in the order it sent.
// No network here: the merging source feeds it.
class MesclaExpo {
public:
    struct Estacao {
        QString id;
        QString nome;
    };
    // What a removal left: orders still held by another station (to be sent again merged) and the
    // keys no station holds any more.
    struct Remocao {
        QList<PedidoEntity> restantes;
        QList<std::pair<QString, QString>> removidos; // (externalId, codigoPedido)
    };

    explicit MesclaExpo(QList<Estacao> estacoes);

    const QList<Estacao> &estacoes() const { return m_estacoes; }

    // A full read of one station: its parts are these from now on. Returns nothing; pedidos()
    // gives the merged whole.
    void carregar(const QString &estacao, const QList<PedidoEntity> &pedidos);
    // New or changed parts of one station; returns the merged orders they touch, in the order of
    // the parts.
    QList<PedidoEntity> alterar(const QString &estacao, const QList<PedidoEntity> &pedidos);
    // The station dropped the service `externalId` (only its batch `codigoPedido` when given).
    Remocao remover(const QString &estacao, const QString &externalId,
                    const QString &codigoPedido = {});

    // The merged order with that key, when a station holds a part of it.
    std::optional<PedidoEntity> pedido(const QString &externalId,
                                       const QString &codigoPedido) const;
    // Every merged order, sorted as the sources sort (PedidoHub::ordenarPedidos).
    QList<PedidoEntity> pedidos() const;
    // The stations holding a part of the order, in the listed order.
    QStringList estacoesDoPedido(const QString &externalId, const QString &codigoPedido) const;
    // The station whose part holds the item with this externalId; empty when none does.
    QString estacaoDoItem(const QString &externalIdItem) const;

private:
    static QString chave(const QString &externalId, const QString &codigoPedido);
    PedidoEntity mesclado(const QString &chave) const;
    PedidoEntity marcado(const QString &estacao, PedidoEntity pedido) const;

    QList<Estacao> m_estacoes;
    // Per station, its parts by key.
    QHash<QString, QMap<QString, PedidoEntity>> m_partes;
    // Keys in the order they were first seen, so merged orders keep a stable order.
    QStringList m_ordem;
};
