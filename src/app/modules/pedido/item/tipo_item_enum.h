#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// How an item is composed: one product, several flavours, or a combination of products.
class TipoItemEnum {
    Q_GADGET
    QML_VALUE_TYPE(tipoItemEnum)
    Q_PROPERTY(int value READ value CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)

public:
    static const TipoItemEnum normal;
    static const TipoItemEnum multissabor;
    static const TipoItemEnum combo;

    // Every member, in declaration order.
    static const QList<TipoItemEnum> &values();
    // The first member whose value is `value`; throws NoSuchElementError when there is none.
    static TipoItemEnum getByValue(int value);

    // A value type needs a default; it is the first member.
    constexpr TipoItemEnum() = default;

    int value() const;
    QString descricao() const;
    QString name() const;
    int index() const { return m_index; }

    friend constexpr bool operator==(TipoItemEnum, TipoItemEnum) = default;

private:
    constexpr explicit TipoItemEnum(int index) : m_index(index) {}
    int m_index = 0;
};

inline constexpr TipoItemEnum TipoItemEnum::normal{0};
inline constexpr TipoItemEnum TipoItemEnum::multissabor{1};
inline constexpr TipoItemEnum TipoItemEnum::combo{2};

// The members as QML sees them: TipoItemEnum.multissabor, TipoItemEnum.getByValue(2).
class TipoItemEnumQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TipoItemEnum)
    QML_SINGLETON
    Q_PROPERTY(TipoItemEnum normal READ normal CONSTANT)
    Q_PROPERTY(TipoItemEnum multissabor READ multissabor CONSTANT)
    Q_PROPERTY(TipoItemEnum combo READ combo CONSTANT)
    Q_PROPERTY(QList<TipoItemEnum> values READ values CONSTANT)

public:
    using QObject::QObject;
    TipoItemEnum normal() const { return TipoItemEnum::normal; }
    TipoItemEnum multissabor() const { return TipoItemEnum::multissabor; }
    TipoItemEnum combo() const { return TipoItemEnum::combo; }
    QList<TipoItemEnum> values() const { return TipoItemEnum::values(); }
    // An unknown value becomes a JavaScript error instead of a C++ exception.
    Q_INVOKABLE QVariant getByValue(int value) const;
};
