/*
 * Runs the operations of the configuration screen as coroutines. load, save, testarConexao and
 * desvincular do the work and let exceptions through; the methods built on them wait for the
 * outcome and turn it into dialogs. The controller can be destroyed while a coroutine is
 * suspended, so what is needed later is copied into locals before the first await, and a LifeGuard
 * is checked where members are used again afterwards.
 */
#include "configuracao_controller.h"

#include "app/framework/router.h"
#include "app/modules/home/home_controller.h"
#include "app/modules/pedido/hubs/pedido_hub.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "app/shared/classes/aviso_de_falha.h"
#include "app/shared/widgets/dialog_service.h"
#include "utils/core/app_exception.h"
#include "utils/core/binding_reserve.h"
#include "utils/core/error_handler.h"
#include "utils/core/life_guard.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
// Clears a busy flag however the operation ends, unless its owner went first.
template <typename Property> struct BusyFlag {
    LifeGuard owner;
    // Points at a member of the owner, so it may be written only while owner still reports the
    // object alive.
    Property *flag;
    BusyFlag(QObject *o, Property *f) : owner(o), flag(f) { *flag = true; }
    ~BusyFlag() {
        if (owner)
            *flag = false;
    }
};

// "1.4.0+27" gives "1.4.0". Without a plus sign indexOf returns -1, and left(-1) returns the whole
// string.
QString versionWithoutBuild() {
    QString version = QCoreApplication::applicationVersion();
    return version.left(version.indexOf(u'+'));
}
} // namespace

ConfiguracaoController::ConfiguracaoController(
    std::shared_ptr<IVinculacaoService> vinculacaoService, CriarHub criarHub, QObject *parent)
    : QObject(parent), m_vinculacaoService(std::move(vinculacaoService)),
      m_criarHub(std::move(criarHub)), m_navigate([](QString target) -> QCoro::Task<> {
          // The router is looked up at each call, not at construction; with none present the
          // navigation completes without doing anything.
          if (Router *router = Router::current())
              co_await router->navigate(std::move(target));
      }),
      m_vinculacao(VinculacaoStoreFactory::novo(this)) {
    reserveBindings(this);
}

ConfiguracaoController::~ConfiguracaoController() {
    qDebug().noquote() << "Dispose ConfiguracaoController";
}

std::shared_ptr<ConfiguracaoController> ConfiguracaoController::create(Injector &injector) {
    // The module (and so the container) stays bound while its screen can test a connection.
    return std::make_shared<ConfiguracaoController>(
        injector.get<IVinculacaoService>(),
        [&injector] { return PedidoHub::newInstance(injector); });
}

void ConfiguracaoController::setHost(const QString &host) {
    m_vinculacao->setHost(host);
}
void ConfiguracaoController::setPorta(const QString &porta) {
    m_vinculacao->setPorta(porta);
}

// Each operation holds its own copy of the service: the screen, and this controller with it, may
// close while the service works, and the controller may be the service's only owner.
QCoro::Task<> ConfiguracaoController::load() {
    const LifeGuard alive(this);
    BusyFlag busy(this, &m_loading);
    const std::shared_ptr<IVinculacaoService> service = m_vinculacaoService;
    const std::optional<VinculacaoEntity> stored = co_await service->getFirst();
    // The controller may have gone during getFirst(), so no member is touched before this check.
    if (!alive)
        co_return;
    m_versaoApp = versionWithoutBuild();
    // With nothing stored, the store made in the constructor stays in place.
    if (stored) {
        VinculacaoStore *previous = m_vinculacao;
        m_vinculacao = VinculacaoStoreFactory::fromEntity(*stored, this);
        emit vinculacaoChanged();
        // Deleted only after vinculacaoChanged, and later still through the event loop, so
        // bindings have moved to the new store before the old one disappears.
        previous->deleteLater();
    }
}

QCoro::Task<> ConfiguracaoController::save() {
    BusyFlag busy(this, &m_salvando);
    const std::shared_ptr<IVinculacaoService> service = m_vinculacaoService;
    // The store is read before the service can suspend, so the save does not need the controller
    // afterwards.
    co_await service->saveOrUpdate(m_vinculacao->toEntity());
}

QCoro::Task<bool> ConfiguracaoController::testarConexao() {
    BusyFlag busy(this, &m_testandoConexao);
    const VinculacaoEntity editada = m_vinculacao->toEntity();
    // If creating the hub throws, the exception leaves from here: there is no hub to dispose of
    // yet.
    const std::shared_ptr<PedidoHub> hub = co_await m_criarHub();
    std::exception_ptr failure;
    bool ok = false;
    try {
        ok = co_await hub->testarConexao(editada);
    } catch (...) {
        // Kept for later because co_await is not allowed in a catch block, and the hub has to be
        // disposed of whether the test succeeded or threw.
        failure = std::current_exception();
    }
    // The source served this one test: release its connections.
    try {
        co_await hub->dispose();
    } catch (...) {
        // A failed disposal is only reported, so it does not replace the result or the exception
        // of the test itself.
        ErrorHandler::instance()->report(std::current_exception(), QStringLiteral("Configurações"));
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return ok;
}

QCoro::Task<> ConfiguracaoController::desvincular() {
    // Copied because the navigation at the end can destroy this controller, and m_navigate with
    // it.
    const Navigate navigate = m_navigate;
    const std::shared_ptr<IVinculacaoService> service = m_vinculacaoService;
    // If the removal throws, neither of the next two steps runs, and the screen stays open.
    const VinculacaoEntity removida = co_await service->remove(m_vinculacao->toEntity());
    ColetaDadosUtils::desvinculacao(coletaDadosDe(removida));
    co_await navigate(QStringLiteral("/"));
}

// A failing load() arrives as a Falha value rather than an exception, which lets the dialog be
// awaited outside a catch block.
QCoro::Task<> ConfiguracaoController::abrir() {
    // The screen then shows the empty pairing; the dialog says why.
    if (const Falha falha = co_await falhaDe(load()))
        co_await mostrarFalha(QStringLiteral("Não foi possível carregar as configurações."), falha);
}

QCoro::Task<> ConfiguracaoController::voltar(QString routerBack) {
    // Leaving may dispose of this controller while the navigation runs.
    const Navigate navigate = m_navigate;
    // From here on only locals are used, so the controller's end does no harm.
    if (const Falha falha = co_await falhaDe(navigate(std::move(routerBack))))
        co_await mostrarFalha(QStringLiteral("Não foi possível abrir a tela."), falha);
}

// There are three outcomes: an exception shows an error with its text, false shows the same error
// without a reason, and true shows the success dialog.
QCoro::Task<> ConfiguracaoController::testarConexaoComAviso() {
    DialogService *dialogs = DialogService::instance();
    std::optional<QString> failure;
    bool ok = false;
    try {
        ok = co_await testarConexao();
    } catch (...) {
        // Only the text leaves the catch block; the dialog is awaited after it.
        failure = errorText(std::current_exception());
    }
    if (failure)
        co_await dialogs->showErrorDialog(
            QStringLiteral("Não foi possível conectar ao servidor.\nErro: ") + *failure,
            captureStackTrace());
    else if (ok)
        co_await dialogs->showSuccessDialog(QStringLiteral("Conexão realizada com sucesso."));
    else
        co_await dialogs->showErrorDialog(QStringLiteral("Não foi possível conectar ao servidor."),
                                          captureStackTrace());
}

QCoro::Task<> ConfiguracaoController::salvarComAviso(QPointer<HomeController> home) {
    DialogService *dialogs = DialogService::instance();
    std::optional<QString> failure;
    QString stack;
    try {
        co_await save();
        // Reached only when save() did not throw. The home controller may be null or may have been
        // destroyed during the save, hence the QPointer.
        if (home)
            home->setFormChanged(false);
    } catch (...) {
        failure = errorText(std::current_exception());
        // Taken here because std::current_exception() refers to this exception only while it is
        // being handled.
        stack = errorStackTrace(std::current_exception());
    }
    if (failure)
        co_await dialogs->showErrorDialog(
            QStringLiteral("Não foi possível salvar as configurações.\nErro: ") + *failure, stack);
    else
        co_await dialogs->showSuccessDialog(QStringLiteral("Configurações salvas com sucesso."));
}

QCoro::Task<> ConfiguracaoController::desvincularComConfirmacao() {
    const LifeGuard alive(this);
    const bool sim = co_await DialogService::instance()->showConfirmBottomSheet(
        QStringLiteral("Deseja desvincular o aplicativo?"), QStringLiteral("Desvincular"));
    // The screen can close while the question is open, and desvincular() reads members at once, so
    // a yes counts only if the controller is still alive.
    if (!sim || !alive)
        co_return;
    if (const Falha falha = co_await falhaDe(desvincular()))
        co_await mostrarFalha(QStringLiteral("Não foi possível desvincular o aplicativo."), falha);
}

// Returns the error text, or an empty string when the value is accepted. A single space is not
// empty, so it passes.
QString ConfiguracaoController::validarCampo(const QString &value) {
    return value.isEmpty() ? QStringLiteral("* Campo obrigatório") : QString();
}
