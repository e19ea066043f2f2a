/*
 * Backs each kind of order with one row of a constant table, which the getters read by the index
 * held in the object. Rows, header constants and the list in values() have to agree in order, or a
 * kind would show another one's data.
 */
#include "tipo_pedido_enum.h"

#include "utils/core/enum_lookup.h"

#include <array>

namespace {
struct Membro {
    int value;
    const char16_t *descricao;
    const char16_t *name;
};

// Values start at 1 and indexes at 0, so the two must not be mixed: deliveryEntrega has value 4
// and index 3. Several rows share a descricao, so only value, name or index tells those kinds
// apart.
constexpr std::array<Membro, 8> membros{{
    {1, u"Mesa", u"mesa"},
    {2, u"Comanda", u"comanda"},
    {3, u"Avulso", u"atendimentoAvulso"},
    {4, u"Delivery", u"deliveryEntrega"},
    {5, u"Delivery", u"deliveryRetirada"},
    {6, u"Delivery", u"deliveryConsumirLocal"},
    {7, u"Autoatendimento", u"autoatendimentoRetirada"},
    {8, u"Autoatendimento", u"autoatendimentoConsumirLocal"},
}};
} // namespace

const QList<TipoPedidoEnum> &TipoPedidoEnum::values() {
    static const QList<TipoPedidoEnum> all{mesa,
                                           comanda,
                                           atendimentoAvulso,
                                           deliveryEntrega,
                                           deliveryRetirada,
                                           deliveryConsumirLocal,
                                           autoatendimentoRetirada,
                                           autoatendimentoConsumirLocal};
    return all;
}

TipoPedidoEnum TipoPedidoEnum::getByValue(int value) {
    return enumByValue<TipoPedidoEnum>(value, QStringLiteral("Tipo de pedido desconhecido: %1"));
}

int TipoPedidoEnum::value() const {
    return membros[m_index].value;
}
QString TipoPedidoEnum::descricao() const {
    return QString::fromUtf16(membros[m_index].descricao);
}
QString TipoPedidoEnum::name() const {
    return QString::fromUtf16(membros[m_index].name);
}

QVariant TipoPedidoEnumQml::getByValue(int value) const {
    return enumByValueForQml<TipoPedidoEnum>(this, value);
}
