/*
 * Fills the list of finished orders and opens one of them. load() turns the records into
 * PedidoRecordadoItem rows, and abrir() pushes the finished-order screen with a store and this
 * controller as its status changer. A change made there comes back through
 * alterarStatusProducao(), which hands it to the board. The board is looked up through
 * RecordacaoPedidos at each use, not kept, so it may be absent at one moment and present at the
 * next.
 */
#include "pedidos_recordados_controller.h"

#include "app/framework/injector.h"
#include "app/framework/router.h"
#include "app/modules/pedido/controllers/pedido_controller.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"
#include "utils/core/property_update_group.h"

// The text is settled here against the current time and does not change afterwards; load() builds
// new items, and so new texts.
PedidoRecordadoItem::PedidoRecordadoItem(const PedidoRecordadoEntity &registro, QObject *parent)
    : QObject(parent), m_registro(registro),
      m_pedido(PedidoStoreFactory::compartilhado(registro.pedido)),
      m_finalizadoEm(textoFinalizado(registro.dataHoraFinalizado, Clock::instance()->now())) {}

PedidoRecordadoItem::~PedidoRecordadoItem() = default;

QString PedidoRecordadoItem::textoFinalizado(const QDateTime &finalizado, const QDateTime &agora) {
    const QDateTime local = finalizado.toLocalTime();
    const QString hora = local.toString(QStringLiteral("HH:mm"));
    // Compares calendar days in local time, not elapsed time: an order finished at 23:50 on 04/03
    // and listed at 00:10 gets the form with the date, although only 20 minutes have passed.
    if (local.date() == agora.toLocalTime().date())
        return QStringLiteral("Finalizado às %1").arg(hora);
    return QStringLiteral("Finalizado em %1 às %2")
        .arg(local.toString(QStringLiteral("dd/MM")), hora);
}

PedidosRecordadosController::PedidosRecordadosController(
    std::shared_ptr<RecordacaoPedidos> recordacao, Empurrar empurrar, QObject *parent)
    : AlteradorStatusPedido(parent), m_recordacao(std::move(recordacao)),
      m_empurrar(std::move(empurrar)), m_pedidos(new ObjectListModel(this)) {
    // Used when no `empurrar` was given. The router is looked up at each push, so none has to
    // exist when the controller is built.
    if (!m_empurrar)
        m_empurrar = [](QString path, QVariantMap argumentos) -> QCoro::Task<QVariant> {
            Router *router = Router::current();
            if (!router)
                throw AppException(QStringLiteral("Navegação indisponível."));
            return router->push(std::move(path), std::move(argumentos));
        };
    reserveBindings(this);
}

PedidosRecordadosController::~PedidosRecordadosController() {
    // The model is emptied before the items are deleted, so it does not hold rows that are already
    // gone.
    qDeleteAll(m_pedidos->clear());
}

std::shared_ptr<PedidosRecordadosController>
PedidosRecordadosController::create(Injector &injector) {
    return std::make_shared<PedidosRecordadosController>(injector.get<RecordacaoPedidos>());
}

QCoro::Task<> PedidosRecordadosController::load() {
    // The controller may be destroyed while the records are being read, so `vivo` is checked after
    // the wait before any member is used.
    const LifeGuard vivo(this);
    const std::shared_ptr<RecordacaoPedidos> recordacao = m_recordacao;
    {
        // The group closes with this block, so none stays open while the coroutine is suspended.
        const PropertyUpdateGroup acao;
        m_loading = true;
    }
    QList<QObject *> novos;
    QString erro;
    try {
        const QList<PedidoRecordadoEntity> registros = co_await recordacao->listar();
        if (!vivo)
            co_return;
        for (const PedidoRecordadoEntity &registro : registros)
            novos.append(new PedidoRecordadoItem(registro, this));
    } catch (...) {
        printError(QStringLiteral("Pedidos finalizados"), std::current_exception());
        erro = errorText(std::current_exception());
    }
    // Checked again because a failed read arrives here through the catch, past the check inside
    // the try.
    if (!vivo)
        co_return;
    // When the read fails `novos` is empty, so the old rows disappear and the error stands alone.
    // reset() returns the replaced items, which are deleted here.
    qDeleteAll(m_pedidos->reset(novos));
    const PropertyUpdateGroup acao;
    // Also clears the error of an earlier attempt, in one group with `loading`.
    m_error = erro;
    m_loading = false;
}

QCoro::Task<> PedidosRecordadosController::alterarStatusProducao(PedidoStore *pedido,
                                                                 StatusPedidoEnum status) {
    PedidoController *quadro = m_recordacao ? m_recordacao->quadro() : nullptr;
    if (!quadro)
        throw AppException(QStringLiteral("O quadro de pedidos não está aberto."));
    co_await quadro->alterarStatusProducao(pedido, status);
}

PedidoStore *PedidosRecordadosController::pedidoParaAbrir(PedidoRecordadoItem *item) const {
    if (!item)
        return nullptr;
    PedidoController *quadro = m_recordacao ? m_recordacao->quadro() : nullptr;
    // Searched by the pair of keys, since the item's store was made from the record and is not the
    // one the board holds.
    PedidoStore *doQuadro =
        quadro ? quadro->pedidoPorChave(item->registro().externalId, item->registro().codigoPedido)
               : nullptr;
    return doQuadro ? doQuadro : item->pedido();
}

void PedidosRecordadosController::abrir(PedidoRecordadoItem *item) {
    PedidoStore *pedido = pedidoParaAbrir(item);
    if (!pedido)
        return;
    // Shared until the screen has it.
    QSharedPointer<PedidoStore> compartilhado = pedido->sharedFromThis();
    QCoro::Task<QVariant> aberta =
        m_empurrar(QStringLiteral("../pedido_finalizado/"),
                   {{QStringLiteral("pedido"), QVariant::fromValue(pedido)},
                    {QStringLiteral("statusChangeController"),
                     QVariant::fromValue(static_cast<AlteradorStatusPedido *>(this))}});
    // The unnamed parameter keeps the store alive in the coroutine's frame until the push has
    // finished. The lambda captures nothing, because it is itself gone once this statement ends.
    fireAndForget(
        [](QCoro::Task<QVariant> aberta, QSharedPointer<PedidoStore>) -> QCoro::Task<> {
            co_await std::move(aberta);
        }(std::move(aberta), std::move(compartilhado)),
        QStringLiteral("Pedidos finalizados"));
}
