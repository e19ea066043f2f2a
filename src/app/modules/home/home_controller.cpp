/*
 * Loads the stored pairing into the store that QML reads and carries out the home screen's
 * navigation. A failed load ends as text in errorMessage, a failed navigation as a dialog, so
 * neither throws at its caller. Changes that belong together are written inside one property
 * update group.
 */
#include "home_controller.h"

#include "app/framework/router.h"
#include "app/shared/classes/aviso_de_falha.h"
#include "app/shared/widgets/error_text.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"
#include "utils/core/property_update_group.h"

HomeController::HomeController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                               QObject *parent)
    : QObject(parent), m_vinculacaoService(std::move(vinculacaoService)),
      m_navigate([](QString target, QVariantMap arguments) -> QCoro::Task<> {
          // With no current router the task just completes, which navegar takes as success.
          if (Router *router = Router::current())
              co_await router->navigate(std::move(target), std::move(arguments));
      }),
      m_vinculacao(VinculacaoStoreFactory::novo(this)) {
    reserveBindings(this);
}

void HomeController::setLoading(bool value) {
    const PropertyUpdateGroup group;
    m_loading = value;
    // Turning loading on leaves the message alone; load() writes its own right after.
    if (!value)
        m_loadingMessage = QString();
}

void HomeController::setFormChanged(bool value) {
    m_formChanged = value;
}

QCoro::Task<> HomeController::load() {
    const LifeGuard alive(this);
    {
        // The braces close this group before the first co_await; left open, it would hold back the
        // notifications while the coroutine is suspended.
        const PropertyUpdateGroup group;
        setLoading(true);
        m_loadingMessage = QStringLiteral("Carregando dados...");
    }
    std::optional<QString> failure;
    try {
        const VinculacaoEntity stored = co_await vinculacaoObrigatoria(m_vinculacaoService);
        if (!alive)
            co_return;
        // The new store is announced before the old one is scheduled for deletion, so QML can let
        // go of it first. If the read throws, this point is not reached and the previous store
        // stays.
        VinculacaoStore *previous = m_vinculacao;
        m_vinculacao = VinculacaoStoreFactory::fromEntity(stored, this);
        emit vinculacaoChanged();
        previous->deleteLater();
        m_errorMessage = QString();
    } catch (...) {
        // Reported even if the controller died during the wait, since nothing here touches a
        // member.
        ErrorHandler::instance()->report(std::current_exception(),
                                         QStringLiteral("HomeController"));
        failure = ErrorText::clean(errorText(std::current_exception()));
    }
    if (!alive)
        co_return;
    const PropertyUpdateGroup group;
    // Error text and the end of loading are published together; a failure "X" shows as the fixed
    // first line with X below it.
    if (failure)
        m_errorMessage = QStringLiteral("Erro ao carregar dados.\n") + *failure;
    setLoading(false);
}

QCoro::Task<> HomeController::navegar(QString target, QVariantMap arguments) {
    if (const Falha falha = co_await falhaDe(m_navigate(std::move(target), std::move(arguments))))
        co_await mostrarFalha(QStringLiteral("Não foi possível abrir a tela."), falha);
}
