#pragma once

#include "aplicativo_enum.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// Pairing data of the point-of-sale side, as the pairing service sends it.
struct DadosAplicativo {
    QString idVinculacaoAplicativo;
    QString cpfCnpj;
    QString nomeEmpresa;
    qint64 idCliente = 0;
    // Server of an on-premises installation.
    std::optional<QString> host;
    std::optional<QString> porta;
    AplicativoEnum aplicativo;
    // Further details from the pairing service; never stored.
    std::optional<QVariantMap> detalhes;

    // From the "data" object of a "vinculacao" message. Throws AppException when a key is missing
    // or has the wrong JSON type, NoSuchElementError for an unknown "Aplicativo".
    static DadosAplicativo fromMap(const QJsonObject &map);

    bool operator==(const DadosAplicativo &other) const = default;
};
