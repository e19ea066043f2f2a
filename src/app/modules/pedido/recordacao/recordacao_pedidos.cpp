/*
 * Stands between the board and the repository of finished orders, adding the time window and the
 * on/off option. Recording and forgetting catch repository failures and print them, while listing
 * lets them reach the caller. The three operations check ativa() first and return without touching
 * the repository when it is false.
 */
#include "recordacao_pedidos.h"

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"

namespace {
const QString contexto = QStringLiteral("Pedidos finalizados");
}

RecordacaoPedidos::RecordacaoPedidos(std::shared_ptr<IPedidoRecordadoRepository> repositorio,
                                     QObject *parent)
    : QObject(parent), m_repositorio(std::move(repositorio)) {}

// Zero or a negative number of hours switches the recall off.
bool RecordacaoPedidos::ativa() {
    return OpcoesQuadro::instance()->horasRecordacao() > 0;
}

// Widened to 64 bits before multiplying, so a large option cannot overflow int. With 4 hours the
// result is now minus 14400 seconds.
QDateTime RecordacaoPedidos::limite() {
    return Clock::instance()->now().addSecs(-qint64(OpcoesQuadro::instance()->horasRecordacao()) *
                                            3600);
}

QCoro::Task<> RecordacaoPedidos::registrar(PedidoEntity pedido) {
    if (!ativa())
        co_return;
    // Held for the whole call: the home frame may close meanwhile.
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    // The finish time is the moment of this call, not a time taken from the items; it decides when
    // the record expires.
    PedidoRecordadoEntity registro{BaseEntity::novo(), pedido.externalId, pedido.codigoPedido,
                                   Clock::instance()->now(), pedido};
    registro.base.setDataHoraCriado();
    try {
        co_await repositorio->registrar(registro, limite());
    } catch (...) {
        printError(contexto, std::current_exception());
    }
}

QCoro::Task<> RecordacaoPedidos::esquecer(QString externalId, QString codigoPedido) {
    if (!ativa())
        co_return;
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    try {
        co_await repositorio->esquecer(externalId, codigoPedido);
    } catch (...) {
        printError(contexto, std::current_exception());
    }
}

QCoro::Task<QList<PedidoRecordadoEntity>> RecordacaoPedidos::listar() {
    if (!ativa())
        co_return QList<PedidoRecordadoEntity>();
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    const QList<PedidoRecordadoEntity> registros = co_await repositorio->listar(limite());
    co_return registros;
}

void RecordacaoPedidos::setQuadro(PedidoController *quadro) {
    m_quadro = quadro;
}

// m_quadro is a QPointer, so this gives null once the board has been destroyed.
PedidoController *RecordacaoPedidos::quadro() const {
    return m_quadro;
}
