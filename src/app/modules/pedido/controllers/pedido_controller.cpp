#include "pedido_controller.h"

#include "app/app_controller.h"
#include "app/framework/injector.h"
#include "app/framework/router.h"
#include "app/shared/sounds/aviso_sonoro/aviso_sonoro_controller.h"
#include "app/shared/utils/coleta_dados/coleta_dados_utils.h"
#include "app/shared/widgets/dialog_service.h"
#include "utils/core/app_exception.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/property_update_group.h"
#include "utils/extensions/iterable_extension.h"

#include <QDebug>
#include <algorithm>

namespace {
QCoro::Task<> navegarPeloRouter(QString path) {
    if (Router *router = Router::current())
        co_await router->navigate(std::move(path));
}

QCoro::Task<> nada() {
    co_return;
}

// Both hold their object for as long as the call runs.
QCoro::Task<> disporServico(std::shared_ptr<IPedidoService> pedidoService) {
    co_await pedidoService->dispose();
}

QCoro::Task<> tocarAviso(std::shared_ptr<AvisoSonoroController> avisoSonoro) {
    co_await avisoSonoro->play();
}

// Handed to QML: failures become the "Ops!" dialog and a false result.
QCoro::Task<bool> comDialogoDeErro(QCoro::Task<> operacao) {
    try {
        co_await std::move(operacao);
        co_return true;
    } catch (...) {
        fireAndForget(DialogService::instance()->showErrorDialog(std::current_exception()));
    }
    co_return false;
}

void imprimir(const std::exception_ptr &falha, const QString &contexto) {
    QString stack = errorStackTrace(falha);
    if (stack.isEmpty())
        stack = captureStackTrace(2);
    qWarning().noquote() << contexto + QStringLiteral(": ") + errorText(falha) + u'\n' + stack;
}

bool prontoOuDeletado(const ItemPedidoStore *item) {
    return item->status() == StatusPedidoEnum::finalizado || item->deletado();
}
} // namespace

PedidoController::PedidoController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                                   std::shared_ptr<IPedidoService> pedidoService,
                                   std::shared_ptr<AvisoSonoroController> avisoSonoro,
                                   Navegar navegar, QObject *parent)
    : QObject(parent), m_vinculacaoService(std::move(vinculacaoService)),
      m_pedidoService(std::move(pedidoService)), m_avisoSonoro(std::move(avisoSonoro)),
      m_navegar(navegar ? std::move(navegar) : Navegar(navegarPeloRouter)),
      m_vinculacao(VinculacaoStoreFactory::novo(this)), m_pedidos(new ObjectListModel(this)),
      m_pedidosFiltrados(new PedidosFiltradosModel(m_pedidos, this)) {}

PedidoController::~PedidoController() {
    // The stores are children; stop their clocks before they go.
    for (PedidoStore *pedido : m_pedidos->as<PedidoStore>())
        pedido->dispose();
}

std::shared_ptr<PedidoController> PedidoController::create(Injector &injector) {
    Navegar navegar;
    try {
        const QPointer<Router> router(injector.get<Router>().get());
        navegar = [router](QString path) -> QCoro::Task<> {
            return router ? router->navigate(std::move(path)) : navegarPeloRouter(std::move(path));
        };
    } catch (const BindingNotFoundError &) {
        // Without a router of its own the board navigates through the current one.
    }
    return std::make_shared<PedidoController>(
        injector.get<IVinculacaoService>(), injector.get<IPedidoService>(),
        injector.get<AvisoSonoroController>(), std::move(navegar));
}

void PedidoController::setLoading(bool loading) {
    const PropertyUpdateGroup acao;
    m_loading = loading;
}

QCoro::QmlTask PedidoController::load() {
    return loadAsync();
}

QCoro::QmlTask PedidoController::alterarStatusProducao(PedidoStore *pedido,
                                                       StatusPedidoEnum status) {
    return comDialogoDeErro(alterarStatusProducaoAsync(pedido, status));
}

QCoro::QmlTask PedidoController::alterarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status) {
    return comDialogoDeErro(alterarStatusItemAsync(item, status));
}

QCoro::Task<> PedidoController::loadAsync() {
    const QPointer<PedidoController> self(this);
    setLoading(true);
    try {
        const std::shared_ptr<IVinculacaoService> vinculacaoService = m_vinculacaoService;
        const std::optional<VinculacaoEntity> registro = co_await vinculacaoService->getFirst();
        if (!self)
            co_return;
        if (!registro)
            throw AppException(QStringLiteral("Aplicativo não está vinculado."));
        VinculacaoStore *anterior =
            std::exchange(m_vinculacao, VinculacaoStoreFactory::fromEntity(*registro, this));
        emit vinculacaoChanged();
        anterior->deleteLater();

        co_await _buscarPedidos();
        if (!self)
            co_return;
        _monitorarPedidos();
        _monitorarVinculo();
        const PropertyUpdateGroup acao;
        m_error = QString();
    } catch (...) {
        if (self)
            _tratarErro(std::current_exception());
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> PedidoController::_buscarPedidos() {
    const QPointer<PedidoController> self(this);
    const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
    const QList<PedidoEntity> registros =
        co_await pedidoService->buscarPedidosAPI(m_vinculacao->toEntity());
    if (!self)
        co_return;

    QList<QObject *> novos;
    novos.reserve(registros.size());
    for (const PedidoEntity &registro : registros) {
        PedidoStore *pedido = PedidoStoreFactory::fromEntity(registro, this);
        _acompanhar(pedido);
        novos.append(pedido);
    }
    const QList<QObject *> anteriores = m_pedidos->reset(novos);
    for (QObject *pedido : anteriores)
        _descartar(static_cast<PedidoStore *>(pedido));
    _contarPedidos();
    qInfo().noquote() << "Pedidos carregados:" << m_pedidos->count();
}

void PedidoController::_monitorarPedidos() {
    const QPointer<PedidoController> self(this);
    m_pedidoService->monitorarPedidos(
        [self](QList<PedidoEntity> pedidos) {
            if (self)
                self->_onPedidosAlterados(pedidos);
        },
        [self]() -> QCoro::Task<> {
            // Not a coroutine itself: its captures would not outlive the std::function.
            return self ? self->_onReconectado() : nada();
        },
        [self](QString idPedido) {
            if (self)
                self->_onPedidoRemovido(idPedido);
        },
        m_vinculacao->toEntity());
}

void PedidoController::_monitorarVinculo() {
    const QPointer<PedidoController> self(this);
    m_pedidoService->monitorarVinculo(
        [self]() -> QCoro::Task<> { return self ? self->_onDesvinculado() : nada(); },
        m_vinculacao->toEntity());
}

void PedidoController::_onPedidosAlterados(const QList<PedidoEntity> &registros) {
    if (m_disposed || registros.isEmpty())
        return;

    // Decided on the board as it was: any batch code not held yet, whatever its service. A notice
    // carries a handful of orders and the board hundreds, so the few codes are looked up in one
    // pass over the board instead of indexing the board.
    QStringList pendentes;
    for (const PedidoEntity &registro : registros) {
        if (!pendentes.contains(registro.codigoPedido))
            pendentes.append(registro.codigoPedido);
    }
    for (const QObject *objeto : m_pedidos->objects()) {
        if (pendentes.removeOne(static_cast<const PedidoStore *>(objeto)->codigoPedidoItem()) &&
            pendentes.isEmpty())
            break;
    }
    const bool novo = !pendentes.isEmpty();

    // The on-premises source always sends every current batch of a service it reports, so a
    // batch it left out is gone.
    if (m_vinculacao->isQuastel()) {
        QList<std::pair<QString, QStringList>> enviados;
        for (const PedidoEntity &registro : registros) {
            const auto atendimento =
                std::find_if(enviados.begin(), enviados.end(),
                             [&](const auto &par) { return par.first == registro.externalId; });
            if (atendimento == enviados.end())
                enviados.append({registro.externalId, {registro.codigoPedido}});
            else
                atendimento->second.append(registro.codigoPedido);
        }
        for (int row = m_pedidos->count() - 1; row >= 0; --row) {
            auto *pedido = static_cast<PedidoStore *>(m_pedidos->get(row));
            const QString externalId = pedido->externalId();
            const auto atendimento =
                std::find_if(enviados.cbegin(), enviados.cend(),
                             [&](const auto &par) { return par.first == externalId; });
            if (atendimento != enviados.cend() &&
                !atendimento->second.contains(pedido->codigoPedidoItem())) {
                m_pedidos->removeAt(row);
                _descartar(pedido);
            }
        }
    }

    for (const PedidoEntity &registro : registros)
        _atualizarPedido(registro);
    _contarPedidos();

    if (novo && m_avisoSonoro)
        fireAndForget(tocarAviso(m_avisoSonoro), QStringLiteral("Aviso sonoro"));
}

void PedidoController::_atualizarPedido(const PedidoEntity &registro) {
    PedidoStore *novo = PedidoStoreFactory::fromEntity(registro, this);
    _acompanhar(novo);
    const QList<QObject *> &pedidos = m_pedidos->objects();
    const auto mesmo = std::find_if(pedidos.cbegin(), pedidos.cend(), [&](const QObject *objeto) {
        const auto *pedido = static_cast<const PedidoStore *>(objeto);
        return pedido->codigoPedidoItem() == registro.codigoPedido &&
               pedido->externalId() == registro.externalId;
    });
    if (mesmo == pedidos.cend()) {
        m_pedidos->append(novo);
        return;
    }
    const int row = int(mesmo - pedidos.cbegin());
    // A card whose order the source changed pulses once to draw the cook's eye.
    novo->toggleAnimacao();
    _descartar(static_cast<PedidoStore *>(m_pedidos->replace(row, novo)));
}

QCoro::Task<> PedidoController::_onReconectado() {
    const QPointer<PedidoController> self(this);
    setLoading(true);
    try {
        co_await _buscarPedidos();
    } catch (...) {
        if (self)
            _tratarErro(std::current_exception());
    }
    if (self)
        setLoading(false);
}

void PedidoController::_onPedidoRemovido(const QString &idPedido) {
    if (m_disposed)
        return;
    for (int row = m_pedidos->count() - 1; row >= 0; --row) {
        auto *pedido = static_cast<PedidoStore *>(m_pedidos->get(row));
        if (pedido->externalId() == idPedido) {
            m_pedidos->removeAt(row);
            _descartar(pedido);
        }
    }
    _contarPedidos();
}

QCoro::Task<> PedidoController::_onDesvinculado() {
    // Copies: navigating away may end the page and this controller with it.
    const std::shared_ptr<IVinculacaoService> vinculacaoService = m_vinculacaoService;
    const Navegar navegar = m_navegar;
    const VinculacaoEntity vinculacao = m_vinculacao->toEntity();
    try {
        co_await vinculacaoService->remove(vinculacao);
        co_await navegar(QStringLiteral("/"));
    } catch (...) {
        imprimir(std::current_exception(), QStringLiteral("Desvincular"));
    }
}

void PedidoController::_tratarErro(const std::exception_ptr &error) {
    imprimir(error, QStringLiteral("Pedidos"));
    if (AppController *appController = AppController::instance())
        appController->setStatusConexao(StatusConexaoEnum::desconectado);
    const PropertyUpdateGroup acao;
    m_error = errorText(error);
}

void PedidoController::_setAlterandoEtapa(PedidoStore *pedido, StatusPedidoEnum status) {
    if (pedido->status().value() < status.value())
        pedido->setAvancandoEtapa(true);
    else
        pedido->setVoltandoEtapa(true);
}

void PedidoController::_setDuracaoPreparoItem(const QList<ItemPedidoStore *> &itens) {
    const PropertyUpdateGroup acao;
    const QDateTime agora = Clock::instance()->now();
    for (ItemPedidoStore *item : itens) {
        if (item && !item->dataHoraFinalizadoPreparo())
            item->setDataHoraFinalizadoPreparo(agora);
    }
}

void PedidoController::_enviarAlteracaoPedidoAnalitycs(PedidoStore *pedido) {
    if (pedido->status() == StatusPedidoEnum::finalizado)
        ColetaDadosUtils::finalizouPedido(pedido);
    else if (pedido->voltandoEtapa())
        ColetaDadosUtils::voltouEtapaPedido(pedido);
}

QCoro::Task<> PedidoController::alterarStatusProducaoAsync(PedidoStore *pedidoAlterado,
                                                           StatusPedidoEnum status) {
    if (!pedidoAlterado)
        throw AppException(QStringLiteral("Pedido não encontrado."));
    const QPointer<PedidoController> self(this);
    const QPointer<PedidoStore> pedido(pedidoAlterado);
    _reter(pedidoAlterado);
    std::exception_ptr falha;
    try {
        _setAlterandoEtapa(pedido, status);
        if (status == StatusPedidoEnum::finalizado)
            _setDuracaoPreparoItem(pedido->itens());

        const QList<ItemPedidoStore *> &itens = pedido->itens();
        if (status == StatusPedidoEnum::finalizado &&
            std::all_of(itens.cbegin(), itens.cend(), prontoOuDeletado) &&
            pedido->status() != StatusPedidoEnum::finalizado) {
            // Every item was written on its own already.
            pedido->setStatus(StatusPedidoEnum::finalizado);
            _enviarAlteracaoPedidoAnalitycs(pedido);
        } else {
            const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
            co_await pedidoService->alterarStatusProducao(
                pedido->codigoPedidoItem(), pedido->dataHoraUltimoItemFinalizado(),
                pedido->externalId(), m_vinculacao->idPontoImpressao(), status);
            // The store may have left the board meanwhile; it still takes the change.
            if (pedido) {
                {
                    const PropertyUpdateGroup acao;
                    pedido->setStatus(status);
                    for (ItemPedidoStore *item : pedido->itens())
                        item->setStatus(status);
                }
                qInfo().noquote() << "Pedido" << pedido->codigoPedidoItem() << "agora"
                                  << status.descricao();
                _enviarAlteracaoPedidoAnalitycs(pedido);
            }
        }
    } catch (...) {
        falha = std::current_exception();
    }
    if (pedido) {
        const PropertyUpdateGroup acao;
        pedido->setAvancandoEtapa(false);
        pedido->setVoltandoEtapa(false);
    }
    if (self)
        _liberar(pedidoAlterado);
    if (falha)
        std::rethrow_exception(falha);
}

PedidoStore *PedidoController::_pedidoDoItem(ItemPedidoStore *item) const {
    const std::optional<QObject *> pedido =
        IterableExtension::findOrNull(m_pedidos->objects(), [item](const QObject *objeto) {
            const QList<ItemPedidoStore *> &itens =
                static_cast<const PedidoStore *>(objeto)->itens();
            return std::any_of(itens.cbegin(), itens.cend(), [item](const ItemPedidoStore *i) {
                return i->externalId() == item->externalId();
            });
        });
    return pedido ? static_cast<PedidoStore *>(*pedido) : nullptr;
}

QCoro::Task<> PedidoController::alterarStatusItemAsync(ItemPedidoStore *itemAlterado,
                                                       StatusPedidoEnum status) {
    if (!itemAlterado)
        throw AppException(QStringLiteral("Item não encontrado."));
    const QPointer<PedidoController> self(this);
    const QPointer<ItemPedidoStore> item(itemAlterado);
    item->setAlterandoStatus(true);
    const bool voltandoEtapa = status.value() < item->status().value();
    PedidoStore *pedido = _pedidoDoItem(item);
    // The group's stores belong to the order, which stays alive until this ends.
    const QList<ItemPedidoStore *> grupo =
        pedido ? pedido->desagruparItensByItem(item, true) : QList<ItemPedidoStore *>();
    _reter(pedido);
    std::exception_ptr falha;
    try {
        _setDuracaoPreparoItem(QList<ItemPedidoStore *>{item} + grupo);
        QList<ItemPedidoEntity> itens;
        itens.reserve(grupo.size());
        for (const ItemPedidoStore *agrupado : grupo)
            itens.append(agrupado->toEntity());
        const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
        co_await pedidoService->alterarStatusItens(item->dataHoraFinalizadoPreparo(), itens,
                                                   status);
        if (self) {
            if (status == StatusPedidoEnum::finalizado)
                ColetaDadosUtils::finalizouItens(grupo);
            else if (voltandoEtapa)
                ColetaDadosUtils::voltouEtapaItens(grupo);
        }
    } catch (...) {
        falha = std::current_exception();
    }
    if (item)
        item->setAlterandoStatus(false);
    if (self)
        _liberar(pedido);
    if (falha)
        std::rethrow_exception(falha);
}

void PedidoController::atualizarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status) {
    if (!item)
        return;
    PedidoStore *pedido = _pedidoDoItem(item);
    if (!pedido)
        return;
    const PropertyUpdateGroup acao;
    for (ItemPedidoStore *agrupado : pedido->desagruparItensByItem(item))
        agrupado->setStatus(status);
}

void PedidoController::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    fireAndForget(disporServico(m_pedidoService), QStringLiteral("Liberar fonte de pedidos"));
    for (PedidoStore *pedido : m_pedidos->as<PedidoStore>())
        pedido->dispose();
}

void PedidoController::_acompanhar(PedidoStore *pedido) {
    connect(pedido, &PedidoStore::statusChanged, this, &PedidoController::_contarPedidos);
}

void PedidoController::_descartar(PedidoStore *pedido) {
    if (!pedido)
        return;
    pedido->dispose();
    disconnect(pedido, nullptr, this, nullptr);
    if (m_emUso.contains(pedido))
        m_descartados.insert(pedido);
    else
        pedido->deleteLater();
}

void PedidoController::_reter(PedidoStore *pedido) {
    if (pedido)
        ++m_emUso[pedido];
}

void PedidoController::_liberar(PedidoStore *pedido) {
    const auto emUso = m_emUso.find(pedido);
    if (emUso == m_emUso.end() || --emUso.value() > 0)
        return;
    m_emUso.erase(emUso);
    if (m_descartados.remove(pedido))
        pedido->deleteLater();
}

void PedidoController::_contarPedidos() {
    int aguardando = 0, emAndamento = 0, finalizado = 0;
    for (const QObject *objeto : m_pedidos->objects()) {
        const StatusPedidoEnum status = static_cast<const PedidoStore *>(objeto)->status();
        if (status == StatusPedidoEnum::aguardando)
            ++aguardando;
        else if (status == StatusPedidoEnum::emAndamento)
            ++emAndamento;
        else
            ++finalizado;
    }
    const PropertyUpdateGroup acao;
    m_quantidadeAguardando = aguardando;
    m_quantidadeEmAndamento = emAndamento;
    m_quantidadeFinalizado = finalizado;
}
