/*
 * Converts between item kinds and their stored numbers, labels and names, using m_index to pick
 * the table row.
 */
#include "tipo_item_enum.h"

#include "utils/core/enum_lookup.h"

#include <array>

namespace {
struct Membro {
    int value;
    const char16_t *descricao;
    const char16_t *name;
};

constexpr std::array<Membro, 3> membros{{
    {1, u"Normal", u"normal"},
    {2, u"Multissabor", u"multissabor"},
    {3, u"Combo", u"combo"},
}};
} // namespace

// Built once, on the first call, so the returned reference stays valid afterwards.
const QList<TipoItemEnum> &TipoItemEnum::values() {
    static const QList<TipoItemEnum> all{normal, multissabor, combo};
    return all;
}

TipoItemEnum TipoItemEnum::getByValue(int value) {
    return enumByValue<TipoItemEnum>(value, QStringLiteral("Tipo de item desconhecido: %1"));
}

// m_index is a position, not the stored number: combo sits at position 2 and gives 3.
int TipoItemEnum::value() const {
    return membros[m_index].value;
}
QString TipoItemEnum::descricao() const {
    return QString::fromUtf16(membros[m_index].descricao);
}
QString TipoItemEnum::name() const {
    return QString::fromUtf16(membros[m_index].name);
}

QVariant TipoItemEnumQml::getByValue(int value) const {
    return enumByValueForQml<TipoItemEnum>(this, value);
}
