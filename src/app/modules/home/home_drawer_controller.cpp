#include "home_drawer_controller.h"

#include "app/app_controller.h"
#include "app/framework/router.h"
#include "app/modules/home/home_controller.h"
#include "app/shared/classes/aviso_de_falha.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "app/shared/widgets/dialog_service.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

namespace {
const QString rotaQuadro = QStringLiteral("../pedido/");
const QString rotaRecordacao = QStringLiteral("../pedidos_recordados/");
const QString rotaDesempenho = QStringLiteral("../desempenho/");

// Screens pushed over the board, which it comes back to when they close.
bool sobreQuadro(const QString &rota) {
    return rota == rotaRecordacao || rota == rotaDesempenho;
}
} // namespace

HomeDrawerItem::HomeDrawerItem(QString icon, QString title, QString rota, bool selecionado,
                               QObject *parent)
    : QObject(parent), m_rota(std::move(rota)) {
    m_icon = std::move(icon);
    m_title = std::move(title);
    m_selecionado = selecionado;
    reserveBindings(this);
}

HomeDrawerController::HomeDrawerController(QObject *parent)
    : QObject(parent), m_itens{new HomeDrawerItem(QStringLiteral("receipt_long"),
                                                  QStringLiteral("Pedidos"),
                                                  QStringLiteral("../pedido/"), true, this),
                               new HomeDrawerItem(QStringLiteral("settings"),
                                                  QStringLiteral("Configurações"),
                                                  QStringLiteral("../configuracao/"), false, this)},
      m_navigate([](QString target) -> QCoro::Task<> {
          if (Router *router = Router::current())
              co_await router->navigate(std::move(target));
      }) {
    // The key map is of no use while the board takes no keys; the pickup screen takes none, and
    // finishes nothing to recall. The expo view has keys of its own (no step back) and its
    // finished orders are bumped, not recalled onto a board.
    const bool retirada =
        OpcoesQuadro::instance()->modoRetirada() || OpcoesQuadro::instance()->expo();
    if (OpcoesQuadro::instance()->teclado() && !retirada)
        m_itens.append(new HomeDrawerItem(QStringLiteral("keyboard"),
                                          QStringLiteral("Atalhos do teclado"),
                                          QStringLiteral("../atalhos/"), false, this));
    // The recall list, while finished orders are kept for it; last, so the others keep their
    // places.
    if (OpcoesQuadro::instance()->horasRecordacao() > 0 && !retirada)
        m_itens.append(new HomeDrawerItem(QStringLiteral("history"),
                                          QStringLiteral("Pedidos finalizados"), rotaRecordacao,
                                          false, this));
    if (OpcoesQuadro::instance()->desempenho())
        m_itens.append(new HomeDrawerItem(QStringLiteral("insights"), QStringLiteral("Desempenho"),
                                          rotaDesempenho, false, this));
    m_abrirSobreQuadro = [](QString target, std::function<void()> aoFechar) -> QCoro::Task<> {
        QPointer<Router> router = Router::current();
        if (!router)
            throw AppException(QStringLiteral("Navegação indisponível."));
        if (router->resolve(rotaQuadro) != router->path())
            co_await router->navigate(rotaQuadro);
        if (!router)
            co_return;
        fireAndForget(
            [](QCoro::Task<QVariant> aberta, std::function<void()> aoFechar) -> QCoro::Task<> {
                co_await std::move(aberta);
                aoFechar();
            }(router->push(std::move(target)), std::move(aoFechar)),
            QStringLiteral("Pedidos finalizados"));
    };
}

// The recall list stands over the board, so an order it reopens can be the board's own store
// and moving it back lands on that board; so does "Desempenho", whose figures the board keeps
// feeding. Once such a screen has gone, the board is the screen again.
QCoro::Task<> HomeDrawerController::_abrirSobreQuadro(QString rota) {
    const QPointer<HomeDrawerController> self(this);
    std::function<void()> aoFechar = [self, rota] {
        if (self)
            self->_voltarAoQuadro(rota);
    };
    const AbrirSobreQuadro abrir = m_abrirSobreQuadro;
    co_await abrir(std::move(rota), std::move(aoFechar));
}

// Only while that screen's entry is still the selection: another screen over the board may have
// replaced it.
void HomeDrawerController::_voltarAoQuadro(const QString &rota) {
    HomeDrawerItem *sobre = nullptr;
    HomeDrawerItem *quadro = nullptr;
    for (HomeDrawerItem *entry : std::as_const(m_itens)) {
        if (entry->rota() == rota && sobreQuadro(rota))
            sobre = entry;
        else if (entry->rota() == rotaQuadro)
            quadro = entry;
    }
    if (!sobre || !quadro || !sobre->selecionado())
        return;
    sobre->setSelecionado(false);
    quadro->setSelecionado(true);
}

void HomeDrawerController::setHomeController(HomeController *controller) {
    if (m_homeController == controller)
        return;
    m_homeController = controller;
    emit homeControllerChanged();
}

void HomeDrawerController::setAppController(AppController *controller) {
    if (m_appController == controller)
        return;
    m_appController = controller;
    emit appControllerChanged();
}

QCoro::Task<> HomeDrawerController::escolher(HomeDrawerItem *item) {
    const LifeGuard alive(this);
    const QPointer<HomeDrawerItem> chosen = item;
    if (m_homeController && m_homeController->formChanged()) {
        const bool sair = co_await DialogService::instance()->showConfirmBottomSheet(
            QStringLiteral("Deseja sair sem salvar as alterações?"), QStringLiteral("Sair"));
        if (!sair || !alive || !chosen)
            co_return;
    }
    if (m_homeController)
        m_homeController->setFormChanged(false);
    if (chosen->selecionado())
        co_return;
    if (m_appController)
        emit m_appController->esconderSnackBar();
    QPointer<HomeDrawerItem> anterior;
    for (HomeDrawerItem *entry : std::as_const(m_itens)) {
        if (entry->selecionado())
            anterior = entry;
        entry->setSelecionado(false);
    }
    chosen->setSelecionado(true);
    // Named first: g++ 12 mishandles a conditional's temporary inside co_await.
    QCoro::Task<> abertura = sobreQuadro(chosen->rota()) ? _abrirSobreQuadro(chosen->rota())
                                                         : m_navigate(chosen->rota());
    const Falha falha = co_await falhaDe(std::move(abertura));
    if (!falha)
        co_return;
    // The screen shown is still the one before: so is the selection.
    if (alive && chosen && anterior) {
        chosen->setSelecionado(false);
        anterior->setSelecionado(true);
    }
    co_await mostrarFalha(QStringLiteral("Não foi possível abrir a tela."), falha);
}
