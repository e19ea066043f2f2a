#pragma once

#include "utils/core/tabela_enum.h"

#include <QtQml/qqmlregistration.h>

// The point-of-sale product a device is paired with; `value` is what the table and the pairing
// service carry.
class AplicativoEnum : public TabelaEnum<AplicativoEnum> {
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

private:
    friend TabelaEnum;
    static constexpr MembroEnum membros[] = {
        {1, u"Quastel", u"quastel"},
        {2, u"Zelmo", u"zelmo"},
        {3, u"Loja Teste", u"lojaTeste"},
        {4, u"Pindra", u"pindra"},
    };
    // No product (value 0): the default, which exists only so the type can live in properties and
    // containers.
    static constexpr MembroEnum nenhum{0, u"", u""};
    static constexpr const char16_t *desconhecido = u"AplicativoEnum sem o value %1";
};

inline constexpr AplicativoEnum AplicativoEnum::quastel = doNome(u"quastel");
inline constexpr AplicativoEnum AplicativoEnum::zelmo = doNome(u"zelmo");
inline constexpr AplicativoEnum AplicativoEnum::lojaTeste = doNome(u"lojaTeste");
inline constexpr AplicativoEnum AplicativoEnum::pindra = doNome(u"pindra");
