#pragma once

#include "i_pedido_recordado_repository.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <memory>

class PedidoController;

// Recall of the orders this device finished: records them as the board finishes them, forgets
// them when they are moved back, lists those of the last OpcoesQuadro::horasRecordacao hours, and
// knows the board on screen, whose live stores the list reopens. With the option at 0 nothing is
// read or written. One per home frame.
class RecordacaoPedidos : public QObject {
    Q_OBJECT
public:
    explicit RecordacaoPedidos(std::shared_ptr<IPedidoRecordadoRepository> repositorio,
                               QObject *parent = nullptr);

    static bool ativa();
    // The oldest finish time still listed.
    static QDateTime limite();

    // Neither ever fails: the cook's change is done whatever happens here, so a failure is only
    // printed.
    QCoro::Task<> registrar(PedidoEntity pedido);
    QCoro::Task<> esquecer(QString externalId, QString codigoPedido);
    // Newest first; fails with the reason when the file cannot be read.
    QCoro::Task<QList<PedidoRecordadoEntity>> listar();

    void setQuadro(PedidoController *quadro);
    PedidoController *quadro() const;

private:
    std::shared_ptr<IPedidoRecordadoRepository> m_repositorio;
    QPointer<PedidoController> m_quadro;
};
