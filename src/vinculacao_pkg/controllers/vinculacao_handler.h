#pragma once

#include "vinculacao_pkg/models/dados_aplicativo.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the application does with a completed pairing (store it, move on). The page receives one
// from the application; a failure of onVinculacao is shown on the screen (the controller's
// falhou) and goes to the global error handler.
class VinculacaoHandler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Fornecido pela aplicação")
public:
    using QObject::QObject;
    virtual QCoro::Task<> onVinculacao(DadosAplicativo dados) = 0;
};
