/*
 * Puts the application's real window under test. ShellWindow first loads AppWidget.qml over a
 * Router whose root module is ShellRoot, then finds items by walking the visual tree and sends
 * them mouse and key events. The pairing and window service objects are shared between ShellWindow
 * and ShellRoot, so a fault set by a test reaches the screens, and their full-screen requests come
 * back to the test. start() has to succeed before anything that uses the window. Searches by name
 * first wait until the screen is still, because an item that is moving has a stale position.
 */
#include "shell_fixture.h"

#include "app/app_controller.h"
#include "app/app_startup.h"
#include "app/modules/home/home_module.h"
#include "app/modules/vinculacao/vinculacao_repository_local.h"
#include "app/shared/classes/shortcut_manager_custom.h"
#include "app/shared/database/local/database_local.h"
#include "utils/core/app_exception.h"

#include <QCoroQml>
#include <QDir>
#include <QQuickStyle>
#include <QStyleHints>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <functional>

// With static linking nothing else refers to these plugin classes, so the linker could drop them
// and the QML imports would then fail at run time.
Q_IMPORT_QML_PLUGIN(TavrikPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_UtilsPlugin)
Q_IMPORT_QML_PLUGIN(Tavrik_VinculacaoPlugin)

QCoro::Task<std::optional<VinculacaoEntity>> PairingWithFaults::getFirst() {
    // The text is read on each call and is not cleared here, so the fault repeats until the test
    // resets it. Since this is a coroutine, the exception is kept in the task and surfaces where
    // the caller awaits it, not at the call itself.
    if (getFirstFailure)
        throw AppException(*getFirstFailure);
    co_return co_await m_real.getFirst();
}

// Has no fault switch: a test can store a record even while the other two operations are set to
// fail.
QCoro::Task<VinculacaoEntity> PairingWithFaults::saveOrUpdate(VinculacaoEntity record) {
    co_return co_await m_real.saveOrUpdate(std::move(record));
}

QCoro::Task<VinculacaoEntity> PairingWithFaults::remove(VinculacaoEntity record) {
    // Thrown before the real service is reached, so the stored pairing is still there after a
    // failed removal.
    if (removeFailure)
        throw AppException(*removeFailure);
    co_return co_await m_real.remove(std::move(record));
}

// Builds the record only. Nothing is stored until the test passes it to saveOrUpdate.
VinculacaoEntity cantinaComServidorLocal() {
    VinculacaoEntity v;
    v.base = BaseEntity::novo();
    v.nomeDispositivo = u"Cozinha"_qs;
    v.nomeAplicativo = u"Loja Teste"_qs;
    v.idPontoImpressao = u"1"_qs;
    v.servidorLocal = true;
    v.dadosAplicativo.idVinculacaoAplicativo = u"7"_qs;
    v.dadosAplicativo.cpfCnpj = u"11222333000181"_qs;
    v.dadosAplicativo.nomeEmpresa = u"Cantina da Vila"_qs;
    v.dadosAplicativo.idCliente = 3;
    v.dadosAplicativo.aplicativo = AplicativoEnum::lojaTeste;
    v.dadosAplicativo.host = u"192.168.0.10"_qs;
    v.dadosAplicativo.porta = u"8080"_qs;
    return v;
}

void TestWindowService::setFullScreen(bool fullScreen) {
    // Recorded before the window check, so a request that is dropped for want of a window still
    // shows in the list.
    requests << fullScreen;
    if (m_window)
        m_window->setFullScreen(fullScreen);
}

ShellRoot::ShellRoot(std::shared_ptr<IVinculacaoService> pairing,
                     std::shared_ptr<WindowService> windowService)
    : m_pairing(std::move(pairing)), m_windowService(std::move(windowService)) {}

void ShellRoot::binds(Binds &binds) {
    // The controller comes from a factory, whereas the two services below are existing objects
    // handed over by ShellWindow, which keeps its own pointers to them.
    binds.singleton<AppController>(
        [](Injector &) { return std::make_shared<AppController>(nullptr); });
    binds.instance<WindowService>(m_windowService);
    binds.instance<IVinculacaoService>(m_pairing);
}

void ShellRoot::routes(RouteBuilder &routes) {
    routes.child(u"/"_qs, PageRef::fromType(u"EmBrevePage"_qs))
        .defaults({{u"titulo"_qs, u"Vinculação"_qs}});
    routes.module(u"/home"_qs, std::make_shared<HomeModule>());
}

namespace {
// Depth first, parent before children. An invisible item ends the search of its whole branch, so
// the predicate never sees anything below it.
QQuickItem *firstVisible(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted) {
    if (!item->isVisible())
        return nullptr;
    if (wanted(item))
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = firstVisible(child, wanted))
            return found;
    }
    return nullptr;
}

QQuickItem *firstVisible(QObject *root, const std::function<bool(QQuickItem *)> &wanted) {
    // Popups live in the window's overlay, an item below the content item but no QObject child
    // of the page that opened them: walk the item tree.
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        return firstVisible(window->contentItem(), wanted);
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        // When the root is an item, only its descendants are tried, not the item itself. A
        // container can therefore hold a child of the same name and the child is found.
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = firstVisible(child, wanted))
                return found;
        }
    }
    return nullptr;
}
} // namespace

QQuickItem *visibleItem(QObject *root, const QString &name) {
    return firstVisible(root, [&name](QQuickItem *item) { return item->objectName() == name; });
}

QQuickItem *visibleText(QObject *root, const QString &text) {
    return firstVisible(root, [&text](QQuickItem *item) {
        return item->inherits("QQuickText") && item->property("text").toString() == text;
    });
}

QStringList visibleTexts(QObject *root) {
    QStringList texts;
    // The predicate refuses every item, so the walk never stops early and passes through the whole
    // visible tree, collecting as it goes.
    firstVisible(root, [&texts](QQuickItem *item) {
        if (item->inherits("QQuickText"))
            texts << item->property("text").toString();
        return false;
    });
    return texts;
}

bool outletsIdle(const QQuickItem *item) {
    // One busy stack view anywhere below makes the whole tree count as moving. Unlike
    // firstVisible, this walk also enters invisible items.
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return false;
    const auto children = item->childItems();
    return std::all_of(children.begin(), children.end(), outletsIdle);
}

bool screenIdle(QQuickWindow *window) {
    // Layouts place their items at polish time: until then positions are stale.
    if (QQuickTest::qIsPolishScheduled(window) || !outletsIdle(window->contentItem()))
        return false;
    // A popup takes its place (and its clicks) only once its opening transition ends.
    const auto objects = window->findChildren<QObject *>();
    // "visible" turns true when a popup starts to open and stays true while it closes, but
    // "opened" holds only between the two transitions. Visible without opened therefore means the
    // popup is in motion.
    if (std::any_of(objects.begin(), objects.end(), [](QObject *object) {
            return object->inherits("QQuickPopup") && object->property("visible").toBool() &&
                   !object->property("opened").toBool();
        }))
        return false;
    // Popups that are no QObject child of the window (the shared tool tip) still fade or scale
    // in the overlay.
    const auto layers = window->contentItem()->childItems();
    // Layers other than the overlay pass at once. In the overlay, a visible item at opacity 0.6 or
    // scale 0.9 still counts as moving, while a hidden one does not matter.
    return std::all_of(layers.begin(), layers.end(), [](QQuickItem *layer) {
        if (!layer->inherits("QQuickOverlay"))
            return true;
        const auto shown = layer->childItems();
        return std::all_of(shown.begin(), shown.end(), [](QQuickItem *item) {
            // An animation cut short under load can stop a hair short of its end.
            return !item->isVisible() ||
                   (qFuzzyCompare(item->opacity(), 1.0) && qFuzzyCompare(item->scale(), 1.0));
        });
    });
}

ShellWindow::ShellWindow()
    : m_pairing(std::make_shared<PairingWithFaults>()),
      m_windowService(std::make_shared<TestWindowService>()) {}

// This body runs before the members are destroyed, so the database is closed while the temporary
// working directory still exists. m_dir is declared first and hence goes last.
ShellWindow::~ShellWindow() {
    // QML lets go of the router's pages before the router goes.
    m_engine.reset();
    m_router.reset();
    DatabaseLocal::closeForTests();
}

bool ShellWindow::start(QSize size) {
    // The offscreen platform has no OpenGL; under Xvfb the pictures keep Material's shadows.
    if (QGuiApplication::platformName() == u"offscreen"_qs)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The style likewise must be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(u"Material"_qs);
    // A desktop with a mouse, as where the program runs: the offscreen platform turns hover off.
    QGuiApplication::styleHints()->setUseHoverEffects(true);
    AppStartup::loadFonts();
    QCoro::Qml::registerTypes();
    // Drops a connection that an earlier test may have left open on another directory. The working
    // directory is already the temporary one, switched by m_dir in the constructor.
    DatabaseLocal::closeForTests();
    DatabaseLocal::setTables(AppStartup::tabelasLocais());
    // The router exists before the engine loads the QML and outlives it in the destructor.
    m_router = std::make_unique<Router>(std::make_shared<ShellRoot>(m_pairing, m_windowService));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(u"qrc:/"_qs);
    m_engine->load(QUrl(u"qrc:/Tavrik/AppWidget.qml"_qs));
    if (m_engine->rootObjects().isEmpty()) {
        qWarning("AppWidget.qml não carregou");
        return false;
    }
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window) {
        qWarning("AppWidget.qml não é uma janela");
        return false;
    }
    // As the program does once QML has built the window.
    m_windowService->setWindow(m_window);
    ShortcutManagerCustom::installOn(m_window, m_windowService.get());
    m_window->resize(size);
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window);
}

QQuickItem *ShellWindow::waitForVisible(const QString &name) const {
    QQuickItem *found = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        // Searched afresh on each poll and reset to null while the screen moves, so a pointer from
        // an earlier poll, whose item may since be deleted, is never returned.
        found = screenIdle(m_window) ? visibleItem(m_window, name) : nullptr;
        return found != nullptr;
    });
    return shown ? found : nullptr;
}

bool ShellWindow::click(const QString &container, const QString &button) const {
    QQuickItem *item = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        if (!screenIdle(m_window))
            return false;
        // The container is looked up again on each poll too, and the button only inside it. A
        // missing container counts as a missing button and the wait goes on.
        QObject *outer = container.isEmpty() ? static_cast<QObject *>(m_window)
                                             : visibleItem(m_window, container);
        item = outer ? visibleItem(outer, button) : nullptr;
        return item != nullptr;
    });
    if (!shown) {
        qWarning().noquote() << "Não visível:" << button << "em" << container;
        return false;
    }
    click(item);
    return true;
}

void ShellWindow::click(QQuickItem *item) const {
    // The centre is taken in the item's own coordinates and mapped to the scene: an item of 100 by
    // 40 at (200, 300), unscaled, is clicked at (250, 320).
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    // The pointer moves there first, so hover handlers react before the press, as with a real
    // mouse.
    QTest::mouseMove(m_window, centre);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
}

void ShellWindow::type(const QString &text) const {
    // QTest::keyClicks takes only widgets.
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

bool ShellWindow::keepPicture(const QString &name) const {
    const QDir dir(QCoreApplication::applicationDirPath() + u"/artefatos"_qs);
    // Creates the directory if needed, and does no harm when it already exists. The result of the
    // call is that of saving the picture.
    dir.mkpath(u"."_qs);
    return m_window->grabWindow().save(dir.filePath(name + u".png"_qs));
}
