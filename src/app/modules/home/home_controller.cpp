#include "home_controller.h"

#include "app/shared/widgets/error_text.h"
#include "utils/core/app_exception.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"
#include "utils/core/property_update_group.h"

HomeController::HomeController(std::shared_ptr<IVinculacaoService> vinculacaoService,
                               QObject *parent)
    : QObject(parent), m_vinculacaoService(std::move(vinculacaoService)),
      m_vinculacao(VinculacaoStoreFactory::novo(this)) {}

void HomeController::setLoading(bool value) {
    const PropertyUpdateGroup group;
    m_loading = value;
    if (!value)
        m_loadingMessage = QString();
}

void HomeController::setFormChanged(bool value) {
    m_formChanged = value;
}

QCoro::Task<> HomeController::load() {
    const LifeGuard alive(this);
    {
        const PropertyUpdateGroup group;
        setLoading(true);
        m_loadingMessage = QStringLiteral("Carregando dados...");
    }
    std::optional<QString> failure;
    try {
        const VinculacaoEntity stored = co_await vinculacaoObrigatoria(m_vinculacaoService);
        if (!alive)
            co_return;
        VinculacaoStore *previous = m_vinculacao;
        m_vinculacao = VinculacaoStoreFactory::fromEntity(stored, this);
        emit vinculacaoChanged();
        previous->deleteLater();
        m_errorMessage = QString();
    } catch (...) {
        ErrorHandler::instance()->report(std::current_exception(),
                                         QStringLiteral("HomeController"));
        failure = ErrorText::clean(errorText(std::current_exception()));
    }
    if (!alive)
        co_return;
    const PropertyUpdateGroup group;
    if (failure)
        m_errorMessage = QStringLiteral("Erro ao carregar dados.\n") + *failure;
    setLoading(false);
}
