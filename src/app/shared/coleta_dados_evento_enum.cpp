/*
 * Holds the event members in the order of their numbers and hands a number to the shared lookup,
 * with the message for one that matches none.
 */
#include "coleta_dados_evento_enum.h"

#include "utils/core/enum_lookup.h"

const QList<ColetaDadosEventoEnum> &ColetaDadosEventoEnum::values() {
    // A new event needs its own entry here.
    static const QList<ColetaDadosEventoEnum> membros{finalizouItens,  voltouEtapaItens,
                                                      finalizouPedido, voltouEtapaPedido,
                                                      vinculou,        desvinculou};
    return membros;
}

ColetaDadosEventoEnum ColetaDadosEventoEnum::getByValue(int value) {
    return enumByValue<ColetaDadosEventoEnum>(
        value, QStringLiteral("ColetaDadosEventoEnum sem o value %1"));
}
