#include "dados_evento.h"

namespace ColetaDados {

OrderedJsonObject DadosEvento::toMap() const {
    return {
        {QStringLiteral("evento"), evento},
        {QStringLiteral("idCliente"), idCliente},
        {QStringLiteral("produto"), EnumAplicativo::descricao(produto)},
        {QStringLiteral("detalhe"), detalhe},
    };
}

} // namespace ColetaDados
