#pragma once

#include "utils/core/tabela_enum.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// Production status of an item and of an order. The declaration order is meaningful: the next and
// the previous status are taken cyclically in it, and the numeric values (what the point-of-sale
// systems store) grow with it.
class StatusPedidoEnum : public TabelaEnum<StatusPedidoEnum> {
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

    QColor cor() const { return QColor::fromRgba(membro().cor); }

    // Cyclic: finalizado -> aguardando, aguardando -> finalizado.
    StatusPedidoEnum proximo() const { return doIndice((index() + 1) % quantidade()); }
    StatusPedidoEnum anterior() const {
        return doIndice((index() + quantidade() - 1) % quantidade());
    }

private:
    friend TabelaEnum;
    struct Membro : MembroEnum {
        QRgb cor;
    };
    // The statuses' colours are written only here: the stores and the screens read them from `cor`.
    static constexpr Membro membros[] = {
        {{0, u"Aguardando", u"aguardando"}, 0xFFD42643},
        {{1, u"Em preparo", u"emAndamento"}, 0xFFE3A92C},
        {{2, u"Finalizado", u"finalizado"}, 0xFF36AB4E},
    };
    static constexpr const char16_t *desconhecido = u"Status de pedido desconhecido: %1";
};

inline constexpr StatusPedidoEnum StatusPedidoEnum::aguardando = doNome(u"aguardando");
inline constexpr StatusPedidoEnum StatusPedidoEnum::emAndamento = doNome(u"emAndamento");
inline constexpr StatusPedidoEnum StatusPedidoEnum::finalizado = doNome(u"finalizado");

// The members as QML sees them: StatusPedidoEnum.finalizado, StatusPedidoEnum.getByValue(2).
class StatusPedidoEnumQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StatusPedidoEnum)
    QML_SINGLETON
    TABELA_ENUM_QML_MEMBRO(StatusPedidoEnum, aguardando)
    TABELA_ENUM_QML_MEMBRO(StatusPedidoEnum, emAndamento)
    TABELA_ENUM_QML_MEMBRO(StatusPedidoEnum, finalizado)
    TABELA_ENUM_QML(StatusPedidoEnum)
};
