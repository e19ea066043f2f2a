/*
 * Stands between the board and the stored finished orders, and decides from the options whether to
 * record and how far back to keep. Two limits are at work: limite() bounds the list shown, and
 * limiteGuarda(), never later, bounds what stays stored. Failed writes are logged and go no
 * further, while failed reads reach the caller. Each successful write emits registrosAlterados, if
 * this object still exists.
 */
#include "recordacao_pedidos.h"

#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"

#include <QPointer>
#include <algorithm>

namespace {
const QString contexto = QStringLiteral("Pedidos finalizados");
}

RecordacaoPedidos::RecordacaoPedidos(std::shared_ptr<IPedidoRecordadoRepository> repositorio,
                                     QObject *parent)
    : QObject(parent), m_repositorio(std::move(repositorio)) {}

// Either use is enough: with zero hours of recall but desempenho() on, orders are still recorded
// for tempos(), while listar() returns nothing.
bool RecordacaoPedidos::ativa() {
    return OpcoesQuadro::instance()->horasRecordacao() > 0 ||
           OpcoesQuadro::instance()->desempenho();
}

QDateTime RecordacaoPedidos::limite() {
    // With 4 hours, at 14:00 the limit is 10:00; with 0 hours it is the present moment.
    return Clock::instance()->now().addSecs(-qint64(OpcoesQuadro::instance()->horasRecordacao()) *
                                            3600);
}

QDateTime RecordacaoPedidos::limiteGuarda() {
    const QDateTime recordacao = limite();
    if (!OpcoesQuadro::instance()->desempenho())
        return recordacao;
    const QDateTime meiaNoite(Clock::instance()->now().date(), QTime(0, 0));
    // The earlier of the two wins. With 4 hours, at 14:00 the recall limit is 10:00 and rows are
    // kept from midnight; at 02:00 it is 22:00 of the day before, which already reaches further
    // back than midnight.
    return std::min(recordacao, meiaNoite);
}

namespace {
// As the card's clock counts: from the order's earliest item.
std::optional<QDateTime> chegada(const PedidoEntity &pedido) {
    // Stays empty when no item has a valid time, and the order is then recorded without an
    // arrival. Items at 12:05 and 12:02 give 12:02, whatever their order in the list.
    std::optional<QDateTime> primeira;
    for (const ItemPedidoEntity &item : pedido.itens) {
        if (item.dataHoraPedido.isValid() && (!primeira || item.dataHoraPedido < *primeira))
            primeira = item.dataHoraPedido;
    }
    return primeira;
}
} // namespace

QCoro::Task<> RecordacaoPedidos::registrar(PedidoEntity pedido) {
    if (!ativa())
        co_return;
    // Held for the whole call: the home frame may close meanwhile.
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    // This object may be destroyed during the write; the record is still stored and only the
    // signal is left out.
    const QPointer<RecordacaoPedidos> self(this);
    PedidoRecordadoEntity registro{BaseEntity::novo(),
                                   pedido.externalId,
                                   pedido.codigoPedido,
                                   Clock::instance()->now(),
                                   pedido,
                                   chegada(pedido)};
    registro.base.setDataHoraCriado();
    try {
        co_await repositorio->registrar(registro, limiteGuarda());
    } catch (...) {
        printError(contexto, std::current_exception());
        co_return;
    }
    if (self)
        emit self->registrosAlterados();
}

QCoro::Task<> RecordacaoPedidos::esquecer(QString externalId, QString codigoPedido) {
    if (!ativa())
        co_return;
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    const QPointer<RecordacaoPedidos> self(this);
    try {
        co_await repositorio->esquecer(externalId, codigoPedido);
    } catch (...) {
        printError(contexto, std::current_exception());
        co_return;
    }
    if (self)
        emit self->registrosAlterados();
}

QCoro::Task<QList<PedidoRecordadoEntity>> RecordacaoPedidos::listar() {
    // Returns before the repository is called, so nothing is pruned on this path.
    if (OpcoesQuadro::instance()->horasRecordacao() <= 0)
        co_return QList<PedidoRecordadoEntity>();
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    const QDateTime desde = limite();
    // The repository prunes by the limit it is given, so it must get limiteGuarda(): passing
    // `desde` would delete today's older rows, which tempos() still needs. They are filtered out
    // of the result below instead.
    QList<PedidoRecordadoEntity> registros = co_await repositorio->listar(limiteGuarda());
    // Those kept only for the speed figures are not the list's.
    registros.removeIf(
        [&](const PedidoRecordadoEntity &r) { return r.dataHoraFinalizado < desde; });
    co_return registros;
}

QCoro::Task<QList<TempoPedido>> RecordacaoPedidos::tempos(QDateTime desde) {
    if (!ativa())
        co_return QList<TempoPedido>();
    const std::shared_ptr<IPedidoRecordadoRepository> repositorio = m_repositorio;
    // Reads without pruning, so a `desde` further back than limiteGuarda() finds only what earlier
    // calls have left.
    const QList<TempoPedido> lidos = co_await repositorio->tempos(std::move(desde));
    co_return lidos;
}

// Replaces the board that quadro() returns; PedidosRecordadosController checks that for null
// before each use.
void RecordacaoPedidos::setQuadro(PedidoController *quadro) {
    m_quadro = quadro;
}

PedidoController *RecordacaoPedidos::quadro() const {
    return m_quadro;
}
