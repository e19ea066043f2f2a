#include "app_startup.h"

#include "app/app_module.h"
#include "app/framework/router.h"
#include "app/guarded_application.h"
#include "app/modules/pedido/recordacao/pedido_recordado_repository_local.h"
#include "app/modules/vinculacao/vinculacao_coleta_dados.h"
#include "app/modules/vinculacao/vinculacao_conclusao_handler.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/classes/shortcut_manager_custom.h"
#include "app/shared/classes/window_service.h"
#include "app/shared/database/local/database_local.h"
#include "utils/core/app_settings.h"
#include "utils/core/blocking_wait.h"
#include "utils/core/error_handler.h"
#include "vinculacao_pkg/api/api_vinculacao.h"

#include <QCoroQml>
#include <QCoroTask>
#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <sqlite3.h>

namespace {
// --demo: an unpaired device is paired with the demonstration company (the simulated store) the
// same way the pairing screen would, then the board opens.
QCoro::Task<> startDemo(Router *router) {
    const QPointer<Router> guard = router;
    VinculacaoService service;
    const bool pareado = (co_await service.getFirst()).has_value();
    if (!guard)
        co_return;
    if (!pareado) {
        const auto handler = std::make_shared<VinculacaoConclusaoHandler>(
            guard->injector().get<IVinculacaoService>(), guard->injector().get<Router>());
        ApiVinculacao api;
        std::optional<DadosAplicativo> dados;
        co_await api.vincular([](const Vinculacao &) {},
                              [&dados](const DadosAplicativo &recebidos) { dados = recebidos; },
                              AppSettings::current().testCnpj, AplicativoVinculadoEnum::tavrik);
        if (dados && guard) {
            // Stores the pairing and goes to "/" by itself.
            co_await handler->onVinculacao(*dados);
            co_return;
        }
    }
    if (guard)
        co_await guard->navigate(QStringLiteral("/"));
}

// The window exists only once QML has built it; full-screen requests before that are dropped.
class LateWindowService final : public WindowService {
public:
    void setWindow(QWindow *window) { m_window = std::make_unique<QWindowService>(window); }
    void setFullScreen(bool fullScreen) override {
        if (m_window)
            m_window->setFullScreen(fullScreen);
    }

private:
    std::unique_ptr<QWindowService> m_window;
};
} // namespace

// Fonts fetched by the setup script; without them Qt picks a system sans font and the filled icon
// set installed by the system package.
void AppStartup::loadFonts() {
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.woff")})) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qWarning().noquote() << "Fonte não carregada:" << file;
    }
    QFont font(QStringLiteral("Poppins"));
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
}

QList<LocalTableSchema> AppStartup::tabelasLocais() {
    return {VinculacaoRepositoryLocal::schema(), PedidoRecordadoRepositoryLocal::schema()};
}

int AppStartup::run(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavrik"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrik"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TAVRIK_VERSION));
    QGuiApplication::setWindowIcon(
        QIcon(QStringLiteral(":/assets/icons/ic_launcher_foreground.png")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    loadFonts();

    sqlite3_initialize();
    // Each module that keeps a table in the local file supplies its schema.
    DatabaseLocal::setTables(AppStartup::tabelasLocais());
    // The only wait before the screens: the local database. Without it nothing can work, so the
    // program says why and ends instead of showing a window that can never leave its first screen.
    try {
        blockingWait(DatabaseLocal().getDb());
    } catch (...) {
        ErrorHandler::instance()->report(
            std::current_exception(),
            QStringLiteral("Não foi possível abrir o banco de dados local"));
        return 1;
    }

    ColetaDadosUtils::setLeitorVinculacao(leitorColetaDados(std::make_shared<VinculacaoService>()));

    auto windowService = std::make_shared<LateWindowService>();
    Router router(std::make_shared<AppModule>(windowService));

    QCoro::Qml::registerTypes();
    QQmlApplicationEngine engine;
    // Our modules are compiled into the resources under ":/<URI>".
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject *object, const QUrl &) {
            if (!object)
                QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tavrik/AppWidget.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    windowService->setWindow(window);
    ShortcutManagerCustom::installOn(window, windowService.get());

    if (QCoreApplication::arguments().contains(QStringLiteral("--demo")))
        fireAndForget(startDemo(&router), QStringLiteral("Demonstração"));
    else
        fireAndForget(router.navigate(QStringLiteral("/")), QStringLiteral("Início"));
    return QGuiApplication::exec();
}
