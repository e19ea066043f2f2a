/*
 * Builds the drawer's menu and carries out a choice made in it. escolher asks about unsaved
 * changes, moves the selection, navigates, and moves the selection back if the navigation throws.
 * It is a coroutine, so the controller or the chosen entry may be gone whenever it resumes.
 */
#include "home_drawer_controller.h"

#include "app/app_controller.h"
#include "app/framework/router.h"
#include "app/modules/home/home_controller.h"
#include "app/shared/classes/aviso_de_falha.h"
#include "app/shared/classes/opcoes_quadro.h"
#include "app/shared/widgets/dialog_service.h"
#include "utils/core/life_guard.h"

// The const route can only be set in the initializer list. The bindable members are assigned in
// the body, before anyone can have connected to their signals.
HomeDrawerItem::HomeDrawerItem(QString icon, QString title, QString rota, bool selecionado,
                               QObject *parent)
    : QObject(parent), m_rota(std::move(rota)) {
    m_icon = std::move(icon);
    m_title = std::move(title);
    m_selecionado = selecionado;
}

// The entries are children of the controller and are deleted with it. "Pedidos" starts selected,
// which gives the first choice an earlier entry to return to. The keyboard option is read only
// here, so changing it later does not add or remove the entry.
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
    // The key map is of no use while the board takes no keys.
    if (OpcoesQuadro::instance()->teclado())
        m_itens.append(new HomeDrawerItem(QStringLiteral("keyboard"),
                                          QStringLiteral("Atalhos do teclado"),
                                          QStringLiteral("../atalhos/"), false, this));
}

void HomeDrawerController::setHomeController(HomeController *controller) {
    // Setting the same controller again emits nothing. The member is a QPointer, so it turns null
    // by itself when the controller is destroyed, without this signal.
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
        // Leaving here changes nothing: the form stays marked as changed, and the next choice asks
        // again.
        if (!sair || !alive || !chosen)
            co_return;
    }
    if (m_homeController)
        m_homeController->setFormChanged(false);
    if (chosen->selecionado())
        co_return;
    if (m_appController)
        emit m_appController->esconderSnackBar();
    // Remembers the entry to go back to. Going from "Pedidos" to "Configurações", anterior is
    // "Pedidos", both are cleared, and then "Configurações" is selected.
    QPointer<HomeDrawerItem> anterior;
    for (HomeDrawerItem *entry : std::as_const(m_itens)) {
        if (entry->selecionado())
            anterior = entry;
        entry->setSelecionado(false);
    }
    chosen->setSelecionado(true);
    // The failure comes back as a value because C++ does not allow co_await inside a catch
    // handler, and showing the dialog below has to be awaited.
    const Falha falha = co_await falhaDe(m_navigate(chosen->rota()));
    if (!falha)
        co_return;
    // The screen shown is still the one before: so is the selection.
    if (alive && chosen && anterior) {
        // Cleared before the other is set, so two entries are never selected at once.
        chosen->setSelecionado(false);
        anterior->setSelecionado(true);
    }
    // Uses no member, so the failure is shown even if the controller has gone.
    co_await mostrarFalha(QStringLiteral("Não foi possível abrir a tela."), falha);
}
