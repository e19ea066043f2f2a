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

inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouItens = doIndice(0);
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaItens = doIndice(1);
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::finalizouPedido = doIndice(2);
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::voltouEtapaPedido = doIndice(3);
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::vinculou = doIndice(4);
inline constexpr ColetaDadosEventoEnum ColetaDadosEventoEnum::desvinculou = doIndice(5);
