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
// read or written, unless the speed figures (OpcoesQuadro::desempenho) need the records: then
// they are kept since midnight at least, and the list still shows only its own hours. One per
// home frame.
class RecordacaoPedidos : public QObject {
    Q_OBJECT
public:
    explicit RecordacaoPedidos(std::shared_ptr<IPedidoRecordadoRepository> repositorio,
                               QObject *parent = nullptr);

    static bool ativa();
    // The oldest finish time still listed.
    static QDateTime limite();
    // The oldest finish time kept in the file: limite(), or midnight when the speed figures need
    // more.
    static QDateTime limiteGuarda();

    // Neither ever fails: the cook's change is done whatever happens here, so a failure is only
    // printed.
    QCoro::Task<> registrar(PedidoEntity pedido);
    QCoro::Task<> esquecer(QString externalId, QString codigoPedido);
    // Newest first; fails with the reason when the file cannot be read.
    QCoro::Task<QList<PedidoRecordadoEntity>> listar();
    // Arrival and finish of the orders finished at or after `desde`; fails with the reason when
    // the file cannot be read.
    QCoro::Task<QList<TempoPedido>> tempos(QDateTime desde);

    void setQuadro(PedidoController *quadro);
    PedidoController *quadro() const;

signals:
    // A record was written or forgotten: figures drawn from them are out of date.
    void registrosAlterados();

private:
    std::shared_ptr<IPedidoRecordadoRepository> m_repositorio;
    QPointer<PedidoController> m_quadro;
};
