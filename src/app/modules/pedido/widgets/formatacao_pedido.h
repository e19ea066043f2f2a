#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/enums/tipo_pedido_enum.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ItemPedidoImagemStore;
class SaborItemStore;

// The texts of the order screens, built the way the rest of the program formats them
// (pt_BR quantities, zero-width spaces that let a label be cut anywhere). QML passes the
// observed values in, so a binding that calls these re-runs when one of them changes.
// An absent value arrives from QML as `undefined`. Stateless: QML makes its own instance.
class FormatacaoPedido : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The statuses that get a counter on the board, in declaration order.
    Q_PROPERTY(QList<StatusPedidoEnum> statusContadores READ statusContadores CONSTANT)

public:
    using QObject::QObject;

    static QList<StatusPedidoEnum> statusContadores();

    Q_INVOKABLE static QString useCorrectEllipsis(const QString &texto);
    Q_INVOKABLE static bool isNullOrWhiteSpace(const QVariant &texto);

    // "2x X-Bacon": the quantity with the item's own decimal places.
    Q_INVOKABLE static QString linhaItem(double quantidade, int numeroCasasDecimais,
                                         const QString &descricao);
    // "2x": an item's quantity alone, as linhaItem begins.
    Q_INVOKABLE static QString quantidadeItem(double quantidade, int numeroCasasDecimais);
    // "1/2x Calabresa" for a flavour of a multi-flavour item, else "1x Batata".
    Q_INVOKABLE static QString linhaSabor(const SaborItemStore *sabor, int numeroSabores);
    Q_INVOKABLE static QString linhaComplemento(const QString &descricao);
    // "+ Calabresa", as the details dialog lists the flavours.
    Q_INVOKABLE static QString linhaSaborDetalhe(const QString &descricao);
    Q_INVOKABLE static QString linhaObservacao(const QVariant &observacao);
    // 1 line up to 20 characters, 2 up to 30, else 3; counted on the note without its prefix.
    Q_INVOKABLE static int maximoLinhasObservacao(const QVariant &observacao);
    Q_INVOKABLE static QString numeroAtendimento(const QVariant &numeroAtendimento);
    Q_INVOKABLE static QString atendente(const QVariant &atendente);

    Q_INVOKABLE static QString descricaoDetalhada(const QVariant &descricaoDetalhada);
    Q_INVOKABLE static QString ingredientes(const QVariant &ingredientes);
    Q_INVOKABLE static QString modoPreparo(const QVariant &modoPreparo);

    // The place of an order kind's colour in OpcoesQuadro::coresTipoPedido: 0 mesa, 1 comanda,
    // 2 balcão (walk-in, and orders eaten on the premises), 3 delivery, 4 retirada (picked up).
    Q_INVOKABLE static int grupoTipo(TipoPedidoEnum tipo);

    // Whether the board offers its refresh button. QML cannot read the members of the connection
    // status enumeration (a namespace enumeration), so the test is made here.
    Q_INVOKABLE static bool isDesconectado(int statusConexao);

    // The picture of an item: its bytes as a data address when it has them (the address is then
    // never loaded), else its address; empty without a picture.
    Q_INVOKABLE static QUrl fonteImagem(const ItemPedidoImagemStore *imagem);
};
