/*
 * Builds the pairing data key by key through the strict JsonFields reads. The first bad key
 * throws, so a caller gets a fully read object or none.
 */
#include "dados_aplicativo.h"

#include "json_fields.h"

DadosAplicativo DadosAplicativo::fromMap(const QJsonObject &map) {
    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = JsonFields::texto(map, QStringLiteral("IdVinculacaoAplicativo"));
    dados.cpfCnpj = JsonFields::texto(map, QStringLiteral("CpfCnpj"));
    dados.nomeEmpresa = JsonFields::texto(map, QStringLiteral("NomeEmpresa"));
    dados.idCliente = JsonFields::inteiro(map, QStringLiteral("IdCliente"));
    dados.aplicativo =
        AplicativoEnum::getByValue(JsonFields::inteiro(map, QStringLiteral("Aplicativo")));
    // An absent or null address part stays nullopt, while an empty text is kept as a present
    // value.
    dados.host = JsonFields::textoOpcional(map, QStringLiteral("Host"));
    dados.porta = JsonFields::textoOpcional(map, QStringLiteral("Porta"));
    // Without this object `detalhes` stays nullopt; an empty object gives an empty map instead.
    if (const auto detalhes = JsonFields::objetoOpcional(map, QStringLiteral("Detalhes")))
        dados.detalhes = detalhes->toVariantMap();
    return dados;
}
