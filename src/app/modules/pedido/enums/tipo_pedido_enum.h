#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Kind of order. The declaration index picks the title suffix and the icon of an order.
class TipoPedidoEnum {
    Q_GADGET
    QML_VALUE_TYPE(tipoPedidoEnum)
    Q_PROPERTY(int value READ value CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    static const TipoPedidoEnum mesa;
    static const TipoPedidoEnum comanda;
    static const TipoPedidoEnum atendimentoAvulso;
    static const TipoPedidoEnum deliveryEntrega;
    static const TipoPedidoEnum deliveryRetirada;
    static const TipoPedidoEnum deliveryConsumirLocal;
    static const TipoPedidoEnum autoatendimentoRetirada;
    static const TipoPedidoEnum autoatendimentoConsumirLocal;

    // Every member, in declaration order.
    static const QList<TipoPedidoEnum> &values();
    // The first member whose value is `value`; throws NoSuchElementError when there is none.
    static TipoPedidoEnum getByValue(int value);

    // A value type needs a default; it is the first member.
    constexpr TipoPedidoEnum() = default;

    // What the order sources deliver as the order's kind.
    int value() const;
    QString descricao() const;
    QString name() const;
    int index() const { return m_index; }

    friend constexpr bool operator==(TipoPedidoEnum, TipoPedidoEnum) = default;

private:
    constexpr explicit TipoPedidoEnum(int index) : m_index(index) {}
    int m_index = 0;
};

inline constexpr TipoPedidoEnum TipoPedidoEnum::mesa{0};
inline constexpr TipoPedidoEnum TipoPedidoEnum::comanda{1};
inline constexpr TipoPedidoEnum TipoPedidoEnum::atendimentoAvulso{2};
inline constexpr TipoPedidoEnum TipoPedidoEnum::deliveryEntrega{3};
inline constexpr TipoPedidoEnum TipoPedidoEnum::deliveryRetirada{4};
inline constexpr TipoPedidoEnum TipoPedidoEnum::deliveryConsumirLocal{5};
inline constexpr TipoPedidoEnum TipoPedidoEnum::autoatendimentoRetirada{6};
inline constexpr TipoPedidoEnum TipoPedidoEnum::autoatendimentoConsumirLocal{7};

// The members as QML sees them: TipoPedidoEnum.mesa, TipoPedidoEnum.getByValue(1).
class TipoPedidoEnumQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TipoPedidoEnum)
    QML_SINGLETON
    Q_PROPERTY(TipoPedidoEnum mesa READ mesa CONSTANT)
    Q_PROPERTY(TipoPedidoEnum comanda READ comanda CONSTANT)
    Q_PROPERTY(TipoPedidoEnum atendimentoAvulso READ atendimentoAvulso CONSTANT)
    Q_PROPERTY(TipoPedidoEnum deliveryEntrega READ deliveryEntrega CONSTANT)
    Q_PROPERTY(TipoPedidoEnum deliveryRetirada READ deliveryRetirada CONSTANT)
    Q_PROPERTY(TipoPedidoEnum deliveryConsumirLocal READ deliveryConsumirLocal CONSTANT)
    Q_PROPERTY(TipoPedidoEnum autoatendimentoRetirada READ autoatendimentoRetirada CONSTANT)
    Q_PROPERTY(
        TipoPedidoEnum autoatendimentoConsumirLocal READ autoatendimentoConsumirLocal CONSTANT)
    Q_PROPERTY(QList<TipoPedidoEnum> values READ values CONSTANT)

public:
    using QObject::QObject;
    TipoPedidoEnum mesa() const { return TipoPedidoEnum::mesa; }
    TipoPedidoEnum comanda() const { return TipoPedidoEnum::comanda; }
    TipoPedidoEnum atendimentoAvulso() const { return TipoPedidoEnum::atendimentoAvulso; }
    TipoPedidoEnum deliveryEntrega() const { return TipoPedidoEnum::deliveryEntrega; }
    TipoPedidoEnum deliveryRetirada() const { return TipoPedidoEnum::deliveryRetirada; }
    TipoPedidoEnum deliveryConsumirLocal() const { return TipoPedidoEnum::deliveryConsumirLocal; }
    TipoPedidoEnum autoatendimentoRetirada() const {
        return TipoPedidoEnum::autoatendimentoRetirada;
    }
    TipoPedidoEnum autoatendimentoConsumirLocal() const {
        return TipoPedidoEnum::autoatendimentoConsumirLocal;
    }
    QList<TipoPedidoEnum> values() const { return TipoPedidoEnum::values(); }
    // An unknown value becomes a JavaScript error instead of a C++ exception.
    Q_INVOKABLE QVariant getByValue(int value) const;
};
