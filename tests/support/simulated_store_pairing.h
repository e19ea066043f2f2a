#pragma once

// For tests that link the application: the simulated store's pairing stored in the local database
// of the working directory, as the pairing screen would store it.

#include "app/app_startup.h"
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/database/local/database_local.h"
#include "test_utils.h"

#include <QDir>

// A pairing with `aplicativo` (and the server of an on-premises one), station 1 "Cozinha",
// pairing id "7", stored in the local database of `dir`.
inline void storePairing(const QString &dir, AplicativoEnum aplicativo,
                         std::optional<QString> host = std::nullopt,
                         std::optional<QString> porta = std::nullopt) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    DatabaseLocal::closeForTests();
    DatabaseLocal::setTables(AppStartup::tabelasLocais());
    DadosAplicativo dados;
    dados.idVinculacaoAplicativo = QStringLiteral("7");
    dados.cpfCnpj = QStringLiteral("11222333000181");
    dados.nomeEmpresa = QStringLiteral("Cantina da Vila");
    dados.aplicativo = aplicativo;
    dados.host = std::move(host);
    dados.porta = std::move(porta);
    dados.detalhes = QVariantMap{{QStringLiteral("NomeDispositivo"), QStringLiteral("Cozinha")},
                                 {QStringLiteral("IdPontoImpressao"), QStringLiteral("1")},
                                 {QStringLiteral("NomeAplicativo"), QStringLiteral("Tavrik")}};
    VinculacaoService service;
    await([&]() -> QCoro::Task<> {
        co_await service.saveOrUpdate(VinculacaoConclusaoHandler::criarVinculacao(dados));
    }());
    DatabaseLocal::closeForTests();
    QDir::setCurrent(previous);
}

inline void storeSimulatedStorePairing(const QString &dir = QDir::currentPath()) {
    storePairing(dir, AplicativoEnum::lojaTeste);
}
