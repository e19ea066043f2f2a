#pragma once

#include "app/modules/vinculacao/vinculacao_entity.h"

// A complete pairing as the pairing screen stores it: no time stamps yet.
inline VinculacaoEntity umaVinculacao(AplicativoEnum aplicativo = AplicativoEnum::quastel,
                                      bool servidorLocal = true) {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = QStringLiteral("Cozinha 1");
    v.nomeAplicativo = QStringLiteral("Quastel PDV");
    v.idPontoImpressao = QStringLiteral("7f3c2a10-0000-4000-8000-000000000001");
    v.servidorLocal = servidorLocal;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("vinc-42");
    v.dadosAplicativo.cpfCnpj = QStringLiteral("12.345.678/0001-95");
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Restaurante D'Ávila; Ltda");
    v.dadosAplicativo.idCliente = 9007199254740993LL;
    v.dadosAplicativo.aplicativo = aplicativo;
    if (servidorLocal) {
        v.dadosAplicativo.host = QStringLiteral("192.168.0.10");
        v.dadosAplicativo.porta = QStringLiteral("5432");
    }
    return v;
}
