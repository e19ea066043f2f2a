/*
 * Lists the usage events and turns numbers into events and events into report text. The
 * descriptions are found by position, so their order must follow the numbers given in the header.
 */
#include "coleta_dados_evento_enum.h"

#include "utils/core/app_exception.h"

#include <array>

const QList<ColetaDadosEventoEnum> &ColetaDadosEventoEnum::values() {
    static const QList<ColetaDadosEventoEnum> membros{finalizouItens,  voltouEtapaItens,
                                                      finalizouPedido, voltouEtapaPedido,
                                                      vinculou,        desvinculou};
    return membros;
}

ColetaDadosEventoEnum ColetaDadosEventoEnum::getByValue(int value) {
    for (const ColetaDadosEventoEnum &evento : values()) {
        if (evento.value() == value)
            return evento;
    }
    // Reached only after every member was compared; with numbers 0 to 5, getByValue(6) ends here.
    throw NoSuchElementError(QStringLiteral("ColetaDadosEventoEnum sem o value %1").arg(value));
}

QString ColetaDadosEventoEnum::descricao() const {
    // Indexed by m_value: vinculou is 4 and takes the fifth text. A member added without its text
    // makes at() throw std::out_of_range.
    static const std::array<const char *, 6> descricoes{
        "Finalizou itens",     "Voltou etapa itens",  "Finalizou pedido",
        "Voltou etapa pedido", "Vinculou aplicativo", "Desvinculou aplicativo"};
    return QString::fromUtf8(descricoes.at(std::size_t(m_value)));
}
