#include "pedido_controller.h"

#include "app/framework/injector.h"
#include "app/framework/router.h"
#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/pedido/recordacao/recordacao_pedidos.h"
#include "app/modules/pedido/stores/pedido_coleta_dados.h"
#include "app/shared/aviso_sonoro_controller.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/clock.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"
#include "utils/core/property_update_group.h"
#include "utils/extensions/iterable_extension.h"

#include <QDebug>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>

namespace {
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

PedidoController::Rotas rotasDoRouter(QPointer<Router> router) {
    const auto atual = [router] { return router ? router.data() : Router::current(); };
    return {
        [atual](QString path) -> QCoro::Task<> {
            Router *r = atual();
            return r ? r->navigate(std::move(path)) : nada();
        },
        [atual](QString path, QVariantMap argumentos) -> QCoro::Task<QVariant> {
            Router *r = atual();
            if (!r)
                throw AppException(QStringLiteral("Navegação indisponível."));
            return r->push(std::move(path), std::move(argumentos));
        },
    };
}

bool prontoOuDeletado(const ItemPedidoStore *item) {
    return item->status() == StatusPedidoEnum::finalizado || item->deletado();
}

QString chave(const QString &externalId, const QString &codigoPedido) {
    return externalId + QChar(0) + codigoPedido;
}

} // namespace

PedidoController::PedidoController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                                   std::shared_ptr<IPedidoService> pedidoService,
                                   std::shared_ptr<AvisoSonoroController> avisoSonoro, Rotas rotas,
                                   QObject *parent)
    : AlteradorStatusPedido(parent), m_vinculacaoService(std::move(vinculacaoService)),
      m_pedidoService(std::move(pedidoService)), m_avisoSonoro(std::move(avisoSonoro)),
      m_rotas(std::move(rotas)), m_vinculacao(VinculacaoStoreFactory::novo(this)),
      m_pedidos(new ObjectListModel(this)),
      m_pedidosFiltrados(new PedidosFiltradosModel(m_pedidos, this)),
      m_visaoDoDia(new VisaoDoDiaModel(m_pedidos, this)) {
    const Rotas padrao = rotasDoRouter(nullptr);
    if (!m_rotas.navegar)
        m_rotas.navegar = padrao.navegar;
    if (!m_rotas.empurrar)
        m_rotas.empurrar = padrao.empurrar;
    m_statusConexaoDescricao.setBinding(
        [this] { return StatusConexaoEnum::descricao(m_statusConexao); });
    m_statusConexaoCor.setBinding([this] { return StatusConexaoEnum::cor(m_statusConexao); });

    const QPointer<PedidoController> self(this);
    m_reconexao = new ReconexaoAutomatica(
        [self] {
            if (self)
                fireAndForget(self->load(), QStringLiteral("Reconectar"));
        },
        this);
    const auto acompanharReconexao = [this] {
        m_reconexao->atualizar(m_statusConexao.value(), m_loading.value());
    };
    connect(this, &PedidoController::statusConexaoChanged, this, acompanharReconexao);
    connect(this, &PedidoController::loadingChanged, this, acompanharReconexao);
    reserveBindings(this, {&m_statusConexaoDescricao, &m_statusConexaoCor});
}

PedidoController::~PedidoController() {
    // The stores go with the board's share on the next turn of the event loop, or with the last
    // screen showing one; their clocks stop now.
    for (PedidoStore *pedido : m_pedidos->as<PedidoStore>())
        pedido->dispose();
}

std::shared_ptr<PedidoController> PedidoController::create(Injector &injector) {
    Rotas rotas;
    try {
        rotas = rotasDoRouter(injector.get<Router>().get());
    } catch (const BindingNotFoundError &) {
        // Without a router of its own the board navigates through the current one.
    }
    auto controller = std::make_shared<PedidoController>(
        injector.get<IVinculacaoService>(), injector.get<IPedidoService>(),
        injector.get<AvisoSonoroController>(), std::move(rotas));
    try {
        controller->setRecordacao(injector.get<RecordacaoPedidos>());
    } catch (const BindingNotFoundError &) {
        // Outside the home frame there is no recall list to feed.
    }
    return controller;
}

void PedidoController::setRecordacao(std::shared_ptr<RecordacaoPedidos> recordacao) {
    m_recordacao = std::move(recordacao);
    if (m_recordacao)
        m_recordacao->setQuadro(this);
}

PedidoStore *PedidoController::pedidoPorChave(const QString &externalId,
                                              const QString &codigoPedido) const {
    return m_porChave.value(chave(externalId, codigoPedido)).data();
}

void PedidoController::setLoading(bool loading) {
    const PropertyUpdateGroup acao;
    m_loading = loading;
}

void PedidoController::setStatusConexao(StatusConexaoEnum::Value status) {
    const PropertyUpdateGroup acao;
    m_statusConexao = status;
}

void PedidoController::solicitarStatusItem(QObject *solicitante, ItemPedidoStore *copia,
                                           StatusPedidoEnum status) {
    fireAndForget(_solicitarStatusItem(solicitante, copia, status), QStringLiteral("Alterar item"));
}

QCoro::Task<> PedidoController::_solicitarStatusItem(QPointer<QObject> solicitante,
                                                     QPointer<ItemPedidoStore> copia,
                                                     StatusPedidoEnum status) {
    const LifeGuard vivo(this);
    try {
        co_await _alterarStatusItem(copia, status, true);
    } catch (...) {
        if (vivo)
            informarFalha(solicitante, std::current_exception());
        else
            printError(QStringLiteral("Alterar item"), std::current_exception());
    }
}

namespace {
bool semConserto(const std::exception_ptr &falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const EscutaImpossivel &) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

QCoro::Task<> PedidoController::load() {
    const LifeGuard vivo(this);
    setLoading(true);
    try {
        const VinculacaoEntity registro = co_await vinculacaoObrigatoria(m_vinculacaoService);
        if (!vivo)
            co_return;
        VinculacaoStore *anterior =
            std::exchange(m_vinculacao, VinculacaoStoreFactory::fromEntity(registro, this));
        emit vinculacaoChanged();
        anterior->deleteLater();

        // Both listens first, then the full read: a change committed in between reaches the
        // board through one or the other.
        if (!m_retidos)
            m_retidos.emplace();
        const Escuta escuta = co_await _ouvir();
        if (!vivo)
            co_return;
        // On-premises both go to one server: a read would only wait for it once more. A listen
        // that no retry can set up is the board's error, not a quiet retry.
        if (escuta.falha && (m_vinculacao->isQuastel() || semConserto(escuta.falha)))
            std::rethrow_exception(escuta.falha);
        co_await _lerTudo();
        if (!vivo)
            co_return;
        const PropertyUpdateGroup acao;
        m_error = QString();
    } catch (...) {
        if (vivo)
            _tratarErro(std::current_exception());
    }
    if (vivo) {
        // A load that failed before its read leaves no read to wait for.
        if (m_leiturasEmCurso == 0)
            _soltarRetidos();
        setLoading(false);
    }
}

// A listen that cannot start is reported and leaves the board "Desconectado" (its source says so)
// with its automatic reconnection; its failure is returned. In the cloud the orders are still
// read, from the REST service, so the cook sees them.
QCoro::Task<PedidoController::Escuta> PedidoController::_ouvir() {
    const LifeGuard vivo(this);
    Escuta escuta;
    try {
        const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
        const std::shared_ptr<PedidoHub> fonte = co_await pedidoService->fonte();
        if (!vivo)
            co_return escuta;
        _acompanhar(fonte.get());
        const VinculacaoEntity vinculacao = m_vinculacao->toEntity();
        co_await fonte->monitorarPedidos(vinculacao);
        if (!vivo)
            co_return escuta;
        co_await fonte->monitorarVinculo(vinculacao);
    } catch (...) {
        escuta.falha = std::current_exception();
        if (vivo)
            ErrorHandler::instance()->report(escuta.falha, QStringLiteral("Monitorar pedidos"));
    }
    co_return escuta;
}

// Reads every open order, holding the source's changes meanwhile. A read overtaken by a newer one
// delivers neither its orders nor its failure.
QCoro::Task<> PedidoController::_lerTudo() {
    const LifeGuard vivo(this);
    const quint64 leitura = ++m_leituras;
    if (!m_retidos)
        m_retidos.emplace();
    ++m_leiturasEmCurso;
    std::exception_ptr falha;
    try {
        co_await _buscarPedidos(leitura);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!vivo)
        co_return;
    --m_leiturasEmCurso;
    if (leitura != m_leituras)
        co_return;
    _soltarRetidos();
    if (falha)
        std::rethrow_exception(falha);
}

void PedidoController::_soltarRetidos() {
    if (!m_retidos)
        return;
    const QList<Alteracao> retidos = std::move(*m_retidos);
    m_retidos.reset();
    for (const Alteracao &alteracao : retidos) {
        if (alteracao.removido.isEmpty())
            _onPedidosAlterados(alteracao.pedidos);
        else
            _onPedidoRemovido(alteracao.removido, alteracao.codigoRemovido);
    }
}

// The fetched list becomes the board row by row, matched by order: every card keeps its store (its
// scroll position, its open dialog), a changed one takes the fetched values in place, new orders
// are inserted and orders no longer open leave. The rows end in the fetched order.
QCoro::Task<> PedidoController::_buscarPedidos(quint64 leitura) {
    const LifeGuard vivo(this);
    const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
    const VinculacaoEntity vinculacao = m_vinculacao->toEntity();
    const std::shared_ptr<PedidoHub> fonte = co_await pedidoService->fonte();
    const QList<PedidoEntity> registros = co_await fonte->getAll(vinculacao);
    if (!vivo || m_disposed || leitura != m_leituras)
        co_return;

    // One row per key: a key sent twice keeps its first place and its last record, as a later
    // record of an order replaces the earlier one.
    QList<PedidoEntity> unicos;
    unicos.reserve(registros.size());
    QHash<QString, qsizetype> buscados;
    buscados.reserve(registros.size());
    for (const PedidoEntity &registro : registros) {
        const QString chaveRegistro = chave(registro.externalId, registro.codigoPedido);
        if (const auto lugar = buscados.constFind(chaveRegistro); lugar != buscados.cend()) {
            unicos[*lugar] = registro;
            continue;
        }
        buscados.insert(chaveRegistro, unicos.size());
        unicos.append(registro);
    }
    for (int row = m_pedidos->count() - 1; row >= 0; --row) {
        const auto *pedido = static_cast<const PedidoStore *>(m_pedidos->get(row));
        if (!buscados.contains(chave(pedido->externalId(), pedido->codigoPedidoItem())))
            _remover(row);
    }

    for (int row = 0; row < int(unicos.size()); ++row) {
        const PedidoEntity &registro = unicos[row];
        PedidoStore *pedido = pedidoPorChave(registro.externalId, registro.codigoPedido);
        if (!pedido) {
            m_pedidos->insert(row, _novoPedido(registro));
            continue;
        }
        // Rows before `row` are placed already. Taken out and put back rather than moved: the
        // filtered view would turn a move into a reset of every card.
        const int atual = m_pedidos->indexOf(pedido, row);
        if (atual != row)
            m_pedidos->insert(row, m_pedidos->removeAt(atual));
        pedido->atualizar(registro);
    }
    _contarPedidos();
    qInfo().noquote() << "Pedidos carregados:" << m_pedidos->count();
}

// The board follows one source for its whole life; a second load finds it connected already.
void PedidoController::_acompanhar(PedidoHub *fonte) {
    if (m_fonte == fonte)
        return;
    if (m_fonte)
        disconnect(m_fonte, nullptr, this, nullptr);
    m_fonte = fonte;
    connect(fonte, &PedidoHub::pedidosAlterados, this, &PedidoController::_onPedidosAlterados);
    connect(fonte, &PedidoHub::pedidoRemovido, this, &PedidoController::_onPedidoRemovido);
    connect(fonte, &PedidoHub::reconectado, this,
            [this] { fireAndForget(_onReconectado(), QStringLiteral("Recarregar pedidos")); });
    connect(fonte, &PedidoHub::desvinculado, this,
            [this] { fireAndForget(_onDesvinculado(), QStringLiteral("Desvincular")); });
    connect(fonte, &PedidoHub::statusConexaoChanged, this, &PedidoController::setStatusConexao);
}

void PedidoController::_onPedidosAlterados(const QList<PedidoEntity> &registros) {
    if (m_disposed || registros.isEmpty())
        return;
    if (m_retidos) {
        m_retidos->append({registros, {}, {}});
        return;
    }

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
    bool novo = !pendentes.isEmpty();

    // Items added to an order already on the board sound like a new order (once per notice).
    for (const PedidoEntity &registro : registros)
        novo = _atualizarPedido(registro) || novo;
    _contarPedidos();

    if (novo && m_avisoSonoro)
        fireAndForget(tocarAviso(m_avisoSonoro), QStringLiteral("Aviso sonoro"));
}

bool PedidoController::_atualizarPedido(const PedidoEntity &registro) {
    PedidoStore *pedido = pedidoPorChave(registro.externalId, registro.codigoPedido);
    if (!pedido) {
        m_pedidos->append(_novoPedido(registro));
        return false;
    }
    qsizetype itensNovos = 0;
    pedido->atualizar(registro, &itensNovos);
    // A card whose order the source reported again pulses once to draw the cook's eye.
    if (!pedido->fazerAnimacao())
        pedido->toggleAnimacao();
    return itensNovos > 0;
}

QCoro::Task<> PedidoController::_onReconectado() {
    const LifeGuard vivo(this);
    setLoading(true);
    try {
        co_await _lerTudo();
    } catch (...) {
        if (vivo)
            _tratarErro(std::current_exception());
    }
    if (vivo)
        setLoading(false);
}

void PedidoController::_onPedidoRemovido(const QString &idPedido, const QString &codigoPedido) {
    if (m_disposed)
        return;
    if (m_retidos) {
        m_retidos->append({{}, idPedido, codigoPedido});
        return;
    }
    for (int row = m_pedidos->count() - 1; row >= 0; --row) {
        const auto *pedido = static_cast<const PedidoStore *>(m_pedidos->get(row));
        if (pedido->externalId() == idPedido &&
            (codigoPedido.isEmpty() || pedido->codigoPedidoItem() == codigoPedido))
            _remover(row);
    }
    _contarPedidos();
}

QCoro::Task<> PedidoController::_onDesvinculado() {
    // Copies: navigating away may end the page and this controller with it.
    const std::shared_ptr<IVinculacaoService> vinculacaoService = m_vinculacaoService;
    const auto navegar = m_rotas.navegar;
    const VinculacaoEntity vinculacao = m_vinculacao->toEntity();
    try {
        co_await vinculacaoService->remove(vinculacao);
        co_await navegar(QStringLiteral("/"));
    } catch (...) {
        printError(QStringLiteral("Desvincular"), std::current_exception());
    }
}

void PedidoController::_tratarErro(const std::exception_ptr &error) {
    printError(QStringLiteral("Pedidos"), error);
    const PropertyUpdateGroup acao;
    m_statusConexao = StatusConexaoEnum::desconectado;
    m_error = errorText(error);
}

// A write goes out only while the board is connected: a cook pressing on a board that says
// otherwise learns at once that nothing was written.
void PedidoController::_exigirConexao() const {
    if (m_statusConexao.value() != StatusConexaoEnum::conectado)
        throw AppException(QStringLiteral("Você precisa estar conectado para realizar esta ação."));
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
        ColetaDadosUtils::finalizouPedido(coletaDadosDe(*pedido));
    else if (pedido->voltandoEtapa())
        ColetaDadosUtils::voltouEtapaPedido(coletaDadosDe(*pedido));
}

QCoro::Task<> PedidoController::alterarStatusProducao(PedidoStore *pedidoAlterado,
                                                      StatusPedidoEnum status) {
    if (!pedidoAlterado)
        throw AppException(QStringLiteral("Pedido não encontrado."));
    if (pedidoAlterado->removido())
        throw AppException(QStringLiteral("Este pedido foi removido do ponto de venda."));
    const QPointer<PedidoStore> pedido(pedidoAlterado);
    // Kept readable until this ends, also if its order leaves the board meanwhile.
    const QSharedPointer<PedidoStore> compartilhado = pedidoAlterado->sharedFromThis();
    const LifeGuard vivo(this);
    const bool estavaFinalizado = pedidoAlterado->finalizado();
    // Where the outcome lands: the pressed order, or the board's newer copy of it.
    QPointer<PedidoStore> destino = pedido;
    {
        // The buttons work again however the write ended, before the recall list hears of it.
        const auto soltarBotoes = qScopeGuard([&pedido] {
            if (pedido) {
                const PropertyUpdateGroup acao;
                pedido->setAvancandoEtapa(false);
                pedido->setVoltandoEtapa(false);
            }
        });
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
            const QString externalId = pedido->externalId();
            const QString codigo = pedido->codigoPedidoItem();
            _exigirConexao();
            const std::optional<QDateTime> finalizacao =
                status == StatusPedidoEnum::finalizado ? pedido->dataHoraUltimoItemFinalizado()
                                                       : std::nullopt;
            const QString idPontoImpressao = m_vinculacao->idPontoImpressao();
            const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
            const std::shared_ptr<PedidoHub> fonte = co_await pedidoService->fonte();
            co_await fonte->alterarStatusProducao(codigo, finalizacao, externalId, idPontoImpressao,
                                                  status);
            // The result goes to the order as the board holds it now (the source may have sent a
            // newer copy meanwhile), and to the copy that was pressed, which a screen may still
            // show.
            if (vivo) {
                if (PedidoStore *atual = pedidoPorChave(externalId, codigo))
                    destino = atual;
            }
            QList<PedidoStore *> alvos;
            if (pedido)
                alvos << pedido;
            if (destino && destino != pedido)
                alvos << destino;
            for (PedidoStore *alvo : std::as_const(alvos)) {
                const PropertyUpdateGroup acao;
                alvo->setStatus(status);
                for (ItemPedidoStore *item : alvo->itens())
                    item->setStatus(status);
            }
            if (destino) {
                qInfo().noquote() << "Pedido" << codigo << "agora" << status.descricao();
                _enviarAlteracaoPedidoAnalitycs(destino);
            }
        }
    }
    if (vivo && destino && destino->finalizado() && status == StatusPedidoEnum::finalizado)
        _recordarFinalizado(destino);
    else if (vivo && destino && estavaFinalizado && !destino->finalizado())
        _esquecerFinalizado(destino);
}

PedidoStore *PedidoController::_pedidoDoItem(ItemPedidoStore *item) const {
    // Items and the card's lines belong to their order's store; a copy made elsewhere does not.
    if (auto *dono = qobject_cast<PedidoStore *>(item->parent());
        dono && pedidoPorChave(dono->externalId(), dono->codigoPedidoItem()) == dono)
        return dono;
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

// The write reaches exactly the items the line stands for on screen: those merged into it, which
// share its status. Gathering them whatever their status would also write a look-alike line of
// another status, which the board would then not show as changed.
QCoro::Task<> PedidoController::alterarStatusItem(ItemPedidoStore *item, StatusPedidoEnum status) {
    return _alterarStatusItem(item, status, false);
}

QCoro::Task<> PedidoController::_alterarStatusItem(ItemPedidoStore *itemAlterado,
                                                   StatusPedidoEnum status, bool naCopia) {
    if (!itemAlterado)
        throw AppException(QStringLiteral("Item não encontrado."));
    const LifeGuard vivo(this);
    const QPointer<ItemPedidoStore> item(itemAlterado);
    item->setAlterandoStatus(true);
    const auto soltar = qScopeGuard([&item] {
        if (item)
            item->setAlterandoStatus(false);
    });
    const bool voltandoEtapa = status.value() < item->status().value();
    PedidoStore *pedido = _pedidoDoItem(item);
    // The group's stores belong to the order, which is kept until this ends.
    const QSharedPointer<PedidoStore> compartilhado =
        pedido ? pedido->sharedFromThis() : QSharedPointer<PedidoStore>();
    const QList<ItemPedidoStore *> grupo =
        pedido ? pedido->desagruparItensByItem(item) : QList<ItemPedidoStore *>();
    _setDuracaoPreparoItem(QList<ItemPedidoStore *>{item} + grupo);
    QList<ItemPedidoEntity> itens;
    itens.reserve(grupo.size());
    for (const ItemPedidoStore *agrupado : grupo)
        itens.append(agrupado->toEntity());
    _exigirConexao();
    const std::optional<QDateTime> finalizacao =
        status == StatusPedidoEnum::finalizado ? item->dataHoraFinalizadoPreparo() : std::nullopt;
    const std::shared_ptr<IPedidoService> pedidoService = m_pedidoService;
    const std::shared_ptr<PedidoHub> fonte = co_await pedidoService->fonte();
    co_await fonte->alterarStatusItens(finalizacao, itens, status);
    // While it is still busy: whoever waits for the write sees its outcome when the flag drops.
    if (naCopia && item)
        item->setStatus(status);
    if (vivo) {
        if (status == StatusPedidoEnum::finalizado)
            ColetaDadosUtils::finalizouItens(coletaDadosDe(grupo));
        else if (voltandoEtapa)
            ColetaDadosUtils::voltouEtapaItens(coletaDadosDe(grupo));
        // The order's last open line: the cook has finished the order.
        if (status == StatusPedidoEnum::finalizado && pedido &&
            std::all_of(
                pedido->itens().cbegin(), pedido->itens().cend(),
                [&grupo](ItemPedidoStore *i) { return prontoOuDeletado(i) || grupo.contains(i); }))
            _recordarFinalizado(pedido, grupo);
    }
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

void PedidoController::visualizarPedido(PedidoStore *pedido) {
    if (!pedido)
        return;
    // The screen shares the order once it is built; this share bridges the way there.
    QSharedPointer<PedidoStore> compartilhado = pedido->sharedFromThis();
    QCoro::Task<QVariant> aberta =
        m_rotas.empurrar(QStringLiteral("../pedido_finalizado/"),
                         {{QStringLiteral("pedido"), QVariant::fromValue(pedido)},
                          {QStringLiteral("statusChangeController"),
                           QVariant::fromValue(static_cast<AlteradorStatusPedido *>(this))}});
    fireAndForget(
        [](QCoro::Task<QVariant> aberta, QSharedPointer<PedidoStore>) -> QCoro::Task<> {
            co_await std::move(aberta);
        }(std::move(aberta), std::move(compartilhado)),
        QStringLiteral("Pedido finalizado"));
}

void PedidoController::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_reconexao->parar();
    // What the source says while it closes is not the board's any more.
    if (m_fonte)
        disconnect(m_fonte, nullptr, this, nullptr);
    if (m_recordacao && m_recordacao->quadro() == this)
        m_recordacao->setQuadro(nullptr);
    fireAndForget(disporServico(m_pedidoService), QStringLiteral("Liberar fonte de pedidos"));
    for (PedidoStore *pedido : m_pedidos->as<PedidoStore>())
        pedido->dispose();
}

PedidoStore *PedidoController::_novoPedido(const PedidoEntity &registro) {
    QSharedPointer<PedidoStore> pedido = PedidoStoreFactory::compartilhado(registro);
    const QString chavePedido = chave(registro.externalId, registro.codigoPedido);
    Q_ASSERT(!m_porChave.contains(chavePedido));
    m_porChave.insert(chavePedido, pedido);
    connect(pedido.data(), &PedidoStore::statusChanged, this, &PedidoController::_contarPedidos);
    return pedido.data();
}

void PedidoController::_remover(int row) {
    auto *pedido = static_cast<PedidoStore *>(m_pedidos->removeAt(row));
    pedido->marcarRemovido();
    pedido->dispose();
    disconnect(pedido, nullptr, this, nullptr);
    m_porChave.remove(chave(pedido->externalId(), pedido->codigoPedidoItem()));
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

void PedidoController::_recordarFinalizado(PedidoStore *pedido,
                                           const QList<ItemPedidoStore *> &finalizando) {
    if (!m_recordacao)
        return;
    // As it is now, with the lines just written finished too.
    PedidoEntity foto = pedido->registro();
    foto.itens.clear();
    for (const ItemPedidoStore *item : pedido->itens()) {
        ItemPedidoEntity linha = item->toEntity();
        if (finalizando.contains(item))
            linha.status = StatusPedidoEnum::finalizado;
        foto.itens.append(linha);
    }
    fireAndForget(m_recordacao->registrar(foto), QStringLiteral("Pedidos finalizados"));
}

void PedidoController::_esquecerFinalizado(PedidoStore *pedido) {
    if (m_recordacao)
        fireAndForget(m_recordacao->esquecer(pedido->externalId(), pedido->codigoPedidoItem()),
                      QStringLiteral("Pedidos finalizados"));
}
