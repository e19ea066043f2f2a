/*
 * Defines the kinds of order as a constant table, with one named constant per row and a QML
 * singleton that exposes the same members. The constants are looked up in the table by name, so a
 * new kind needs a row, a declaration, a definition and a QML line that all use the same name.
 */
#pragma once

#include "utils/core/tabela_enum.h"

#include <QtQml/qqmlregistration.h>

// Kind of order. The declaration index picks the title suffix and the icon of an order; `value` is
// what the order sources deliver as the order's kind.
class TipoPedidoEnum : public TabelaEnum<TipoPedidoEnum> {
    Q_GADGET
    QML_VALUE_TYPE(tipoPedidoEnum)
    Q_PROPERTY(int value READ value CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    // Only declared here, because the class is still incomplete at this point; the constexpr
    // definitions follow the class.
    static const TipoPedidoEnum mesa;
    static const TipoPedidoEnum comanda;
    static const TipoPedidoEnum atendimentoAvulso;
    static const TipoPedidoEnum deliveryEntrega;
    static const TipoPedidoEnum deliveryRetirada;
    static const TipoPedidoEnum deliveryConsumirLocal;
    static const TipoPedidoEnum autoatendimentoRetirada;
    static const TipoPedidoEnum autoatendimentoConsumirLocal;

private:
    // Lets the base class reach the private table and message below.
    friend TabelaEnum;
    // Each row holds value, description and name. Values start at 1 while the index starts at 0,
    // so deliveryEntrega has value 4 and index 3; the two must not be interchanged. Descriptions
    // repeat, "Delivery" three times and "Autoatendimento" twice, so they cannot identify a kind.
    // Inserting or moving a row changes the index of those after it.
    static constexpr MembroEnum membros[] = {
        {1, u"Mesa", u"mesa"},
        {2, u"Comanda", u"comanda"},
        {3, u"Avulso", u"atendimentoAvulso"},
        {4, u"Delivery", u"deliveryEntrega"},
        {5, u"Delivery", u"deliveryRetirada"},
        {6, u"Delivery", u"deliveryConsumirLocal"},
        {7, u"Autoatendimento", u"autoatendimentoRetirada"},
        {8, u"Autoatendimento", u"autoatendimentoConsumirLocal"},
    };
    static constexpr const char16_t *desconhecido = u"Tipo de pedido desconhecido: %1";
};

// The text must match the name column of a row exactly; being constexpr, the lookup runs at
// compile time.
inline constexpr TipoPedidoEnum TipoPedidoEnum::mesa = doNome(u"mesa");
inline constexpr TipoPedidoEnum TipoPedidoEnum::comanda = doNome(u"comanda");
inline constexpr TipoPedidoEnum TipoPedidoEnum::atendimentoAvulso = doNome(u"atendimentoAvulso");
inline constexpr TipoPedidoEnum TipoPedidoEnum::deliveryEntrega = doNome(u"deliveryEntrega");
inline constexpr TipoPedidoEnum TipoPedidoEnum::deliveryRetirada = doNome(u"deliveryRetirada");
inline constexpr TipoPedidoEnum TipoPedidoEnum::deliveryConsumirLocal =
    doNome(u"deliveryConsumirLocal");
inline constexpr TipoPedidoEnum TipoPedidoEnum::autoatendimentoRetirada =
    doNome(u"autoatendimentoRetirada");
inline constexpr TipoPedidoEnum TipoPedidoEnum::autoatendimentoConsumirLocal =
    doNome(u"autoatendimentoConsumirLocal");

// The members as QML sees them: TipoPedidoEnum.mesa, TipoPedidoEnum.getByValue(1).
class TipoPedidoEnumQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TipoPedidoEnum)
    QML_SINGLETON
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, mesa)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, comanda)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, atendimentoAvulso)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, deliveryEntrega)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, deliveryRetirada)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, deliveryConsumirLocal)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, autoatendimentoRetirada)
    TABELA_ENUM_QML_MEMBRO(TipoPedidoEnum, autoatendimentoConsumirLocal)
    TABELA_ENUM_QML(TipoPedidoEnum)
};
