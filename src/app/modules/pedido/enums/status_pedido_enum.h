#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Production status of an item and of an order. The declaration order is meaningful: the next and
// the previous status are taken cyclically in it, and the numeric values grow with it.
class StatusPedidoEnum {
    Q_GADGET
    QML_VALUE_TYPE(statusPedidoEnum)
    Q_PROPERTY(int value READ value CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)
    Q_PROPERTY(QColor cor READ cor CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    static const StatusPedidoEnum aguardando;
    static const StatusPedidoEnum emAndamento;
    static const StatusPedidoEnum finalizado;

    // Every member, in declaration order.
    static const QList<StatusPedidoEnum> &values();
    // The first member whose value is `value`; throws NoSuchElementError when there is none.
    static StatusPedidoEnum getByValue(int value);

    // A value type needs a default; it is the first member.
    constexpr StatusPedidoEnum() = default;

    // What the point-of-sale systems store.
    int value() const;
    QString descricao() const;
    QColor cor() const;
    // The member's identifier, e.g. "emAndamento".
    QString name() const;
    // Position in declaration order.
    int index() const { return m_index; }

    // Cyclic: finalizado -> aguardando, aguardando -> finalizado.
    StatusPedidoEnum proximo() const;
    StatusPedidoEnum anterior() const;

    friend constexpr bool operator==(StatusPedidoEnum, StatusPedidoEnum) = default;

private:
    constexpr explicit StatusPedidoEnum(int index) : m_index(index) {}
    int m_index = 0;
};

inline constexpr StatusPedidoEnum StatusPedidoEnum::aguardando{0};
inline constexpr StatusPedidoEnum StatusPedidoEnum::emAndamento{1};
inline constexpr StatusPedidoEnum StatusPedidoEnum::finalizado{2};

// The members as QML sees them: StatusPedidoEnum.finalizado, StatusPedidoEnum.getByValue(2).
class StatusPedidoEnumQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StatusPedidoEnum)
    QML_SINGLETON
    Q_PROPERTY(StatusPedidoEnum aguardando READ aguardando CONSTANT)
    Q_PROPERTY(StatusPedidoEnum emAndamento READ emAndamento CONSTANT)
    Q_PROPERTY(StatusPedidoEnum finalizado READ finalizado CONSTANT)
    Q_PROPERTY(QList<StatusPedidoEnum> values READ values CONSTANT)

public:
    using QObject::QObject;
    StatusPedidoEnum aguardando() const { return StatusPedidoEnum::aguardando; }
    StatusPedidoEnum emAndamento() const { return StatusPedidoEnum::emAndamento; }
    StatusPedidoEnum finalizado() const { return StatusPedidoEnum::finalizado; }
    QList<StatusPedidoEnum> values() const { return StatusPedidoEnum::values(); }
    // An unknown value becomes a JavaScript error instead of a C++ exception.
    Q_INVOKABLE QVariant getByValue(int value) const;
};
