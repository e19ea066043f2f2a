#pragma once

#include "app/shared/base_entity.h"
#include "vinculacao_pkg/models/dados_aplicativo.h"

#include <QString>

// The stored pairing: which company, product and production station this device shows.
struct VinculacaoEntity {
    BaseEntity base;
    QString nomeDispositivo;
    DadosAplicativo dadosAplicativo;
    QString idPontoImpressao;
    QString nomeAplicativo;
    // Orders come from a server on the local network (`host` and `porta` required).
    bool servidorLocal = false;

    bool operator==(const VinculacaoEntity &other) const = default;
};
