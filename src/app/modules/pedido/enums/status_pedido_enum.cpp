/*
 * Backs each production status with one row of a constant table. A StatusPedidoEnum carries just
 * an index, and its getters read the row at that index without a range check. The rows, the
 * constants in the header and the list in values() must therefore stay in the same order.
 */
#include "status_pedido_enum.h"

#include "utils/core/enum_lookup.h"

#include <array>

namespace {
struct Membro {
    int value;
    const char16_t *descricao;
    QRgb cor;
    const char16_t *name;
};

// The statuses' colours are written only here: the stores and the screens read them from `cor`.
constexpr std::array<Membro, 3> membros{{
    {0, u"Aguardando", 0xFFD42643, u"aguardando"},
    {1, u"Em preparo", 0xFFE3A92C, u"emAndamento"},
    {2, u"Finalizado", 0xFF36AB4E, u"finalizado"},
}};
} // namespace

const QList<StatusPedidoEnum> &StatusPedidoEnum::values() {
    static const QList<StatusPedidoEnum> all{aguardando, emAndamento, finalizado};
    return all;
}

StatusPedidoEnum StatusPedidoEnum::getByValue(int value) {
    return enumByValue<StatusPedidoEnum>(value,
                                         QStringLiteral("Status de pedido desconhecido: %1"));
}

int StatusPedidoEnum::value() const {
    return membros[m_index].value;
}
QString StatusPedidoEnum::descricao() const {
    return QString::fromUtf16(membros[m_index].descricao);
}
QColor StatusPedidoEnum::cor() const {
    return QColor::fromRgba(membros[m_index].cor);
}
QString StatusPedidoEnum::name() const {
    return QString::fromUtf16(membros[m_index].name);
}

StatusPedidoEnum StatusPedidoEnum::proximo() const {
    return StatusPedidoEnum((m_index + 1) % int(membros.size()));
}

// The size is added first because % keeps the sign of a negative operand in C++: from index 0, (0
// + 3 - 1) % 3 is 2, while -1 % 3 would be -1.
StatusPedidoEnum StatusPedidoEnum::anterior() const {
    return StatusPedidoEnum((m_index + int(membros.size()) - 1) % int(membros.size()));
}

QVariant StatusPedidoEnumQml::getByValue(int value) const {
    return enumByValueForQml<StatusPedidoEnum>(this, value);
}
