#pragma once

#include "vinculacao_pkg/aplicativo_vinculado_enum.h"
#include "vinculacao_pkg/models/dados_aplicativo.h"
#include "vinculacao_pkg/models/vinculacao.h"

#include <QCoroTask>
#include <QString>
#include <functional>

// Client of the pairing service: asks for pairing codes and hears when one was used.
class IApiVinculacao {
public:
    using OnCodigo = std::function<void(const Vinculacao &)>;
    using OnVinculacao = std::function<void(const DadosAplicativo &)>;

    virtual ~IApiVinculacao() = default;

    // The first call connects and completes once the service listens; `onCodigo` then receives
    // every code and `onVinculacao` the pairing, once. A call while connected asks for a new code
    // and completes when the service answers; calls made meanwhile wait for the same answer
    // instead of asking again. `cpfCnpj` may carry mask characters. Fails with an AppException
    // whose message is meant for the user, also when the service does not answer in time.
    virtual QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, QString cpfCnpj,
                                   AplicativoVinculadoEnum::Valor aplicativo) = 0;
};
