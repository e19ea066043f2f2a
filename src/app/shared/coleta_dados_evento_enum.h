/*
 * Defines six usage events as constants of one class, each built by name from a single table. A
 * table row ties together the number, the reported description and the name, and the constants
 * defined below the class pick their row by that name.
 */
#pragma once

#include "utils/core/tabela_enum.h"

// The usage events the application reports; the description is what the report carries.
class ColetaDadosEventoEnum : public TabelaEnum<ColetaDadosEventoEnum> {
public:
    static const ColetaDadosEventoEnum finalizouItens;
    static const ColetaDadosEventoEnum voltouEtapaItens;
    static const ColetaDadosEventoEnum finalizouPedido;
    static const ColetaDadosEventoEnum voltouEtapaPedido;
    static const ColetaDadosEventoEnum vinculou;
    static const ColetaDadosEventoEnum desvinculou;

private:
    // The table and the message are private, so the base needs friendship to read them.
    friend TabelaEnum;
    static constexpr MembroEnum membros[] = {
        {0, u"Finalizou itens", u"finalizouItens"},
        {1, u"Voltou etapa itens", u"voltouEtapaItens"},
        {2, u"Finalizou pedido", u"finalizouPedido"},
        {3, u"Voltou etapa pedido", u"voltouEtapaPedido"},
        {4, u"Vinculou aplicativo", u"vinculou"},
        {5, u"Desvinculou aplicativo", u"desvinculou"},
    };
    static constexpr const char16_t *desconhecido = u"ColetaDadosEventoEnum sem o value %1";
};

// Defined outside the class because its type is still incomplete inside its own body. The text
// must match the third column of a row in membros.
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouItens =
    doNome(u"finalizouItens");
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaItens =
    doNome(u"voltouEtapaItens");
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouPedido =
    doNome(u"finalizouPedido");
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaPedido =
    doNome(u"voltouEtapaPedido");
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::vinculou = doNome(u"vinculou");
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::desvinculou = doNome(u"desvinculou");
