#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The point-of-sale product a device is paired with; `value` is what the table and the pairing
// service carry.
class AplicativoEnum {
    Q_GADGET
    QML_VALUE_TYPE(aplicativoEnum)
    Q_PROPERTY(int value READ value CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString descricao READ descricao CONSTANT)

public:
    static const AplicativoEnum quastel;
    static const AplicativoEnum zelmo;
    static const AplicativoEnum lojaTeste;
    static const AplicativoEnum pindra;

    // In declaration order.
    static QList<AplicativoEnum> values();
    // The first value with this `value`; NoSuchElementError when there is none.
    static AplicativoEnum getByValue(qint64 value);

    // No product (value 0); exists only so the type can live in properties and containers.
    constexpr AplicativoEnum() = default;

    constexpr int value() const { return m_value; }
    QString name() const { return QString::fromLatin1(m_name); }
    QString descricao() const { return QString::fromUtf8(m_descricao); }

    constexpr bool operator==(const AplicativoEnum &other) const {
        return m_value == other.m_value;
    }

private:
    constexpr AplicativoEnum(int value, const char *name, const char *descricao)
        : m_value(value), m_name(name), m_descricao(descricao) {}

    int m_value = 0;
    const char *m_name = "";
    const char *m_descricao = "";
};

inline constexpr AplicativoEnum AplicativoEnum::quastel{1, "quastel", "Quastel"};
inline constexpr AplicativoEnum AplicativoEnum::zelmo{2, "zelmo", "Zelmo"};
inline constexpr AplicativoEnum AplicativoEnum::lojaTeste{3, "lojaTeste", "Loja Teste"};
inline constexpr AplicativoEnum AplicativoEnum::pindra{4, "pindra", "Pindra"};
