#pragma once

#include "app/modules/pedido/enums/status_pedido_enum.h"
#include "app/modules/pedido/stores/pedido_store.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>

// What a screen moves an order's status through: it asks, and hears the outcome as a signal
// that names the screen that asked, so two screens on the same controller never take each
// other's outcome. A failure never reaches QML as an exception.
class AlteradorStatusPedido : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Um controlador de tela")

public:
    using QObject::QObject;

    // The failure as a screen shows it: the text without "Exception: ", and where it was raised.
    struct Falha {
        QString mensagem;
        QString pilha;
    };
    static Falha falhaDe(const std::exception_ptr &erro);

    // Throws its failure.
    virtual QCoro::Task<> alterarStatusProducao(PedidoStore *pedido, StatusPedidoEnum status) = 0;

    // Starts alterarStatusProducao; its outcome comes back as statusProducaoAlterado or
    // falhaAlteracao for `solicitante`, and to nobody once that is gone.
    Q_INVOKABLE void solicitarStatusProducao(QObject *solicitante, PedidoStore *pedido,
                                             StatusPedidoEnum status);

signals:
    void statusProducaoAlterado(QObject *solicitante, PedidoStore *pedido, StatusPedidoEnum status);
    void falhaAlteracao(QObject *solicitante, const QString &mensagem, const QString &pilha);

protected:
    // A failure of a write `solicitante` asked for: to it while it is there, else to the log.
    void informarFalha(const QPointer<QObject> &solicitante, const std::exception_ptr &erro);

private:
    QCoro::Task<> _solicitarStatusProducao(QPointer<QObject> solicitante,
                                           QPointer<PedidoStore> pedido, StatusPedidoEnum status);
};
