#pragma once

#include "app/framework/module.h"
#include "app/framework/router.h"
#include "app/modules/vinculacao/vinculacao_service.h"
#include "app/shared/classes/window_service.h"
#include "test_utils.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <optional>

// The application window as the program builds it (AppWidget.qml, the window service, F11), over
// the real home module, for tests that drive the shell's screens with real mouse and key events.

// The real pairing service over the test's local database; each operation fails with its text
// while that is set.
class PairingWithFaults : public IVinculacaoService {
public:
    std::optional<QString> getFirstFailure;
    std::optional<QString> removeFailure;

    QCoro::Task<std::optional<VinculacaoEntity>> getFirst() override;
    QCoro::Task<VinculacaoEntity> saveOrUpdate(VinculacaoEntity record) override;
    QCoro::Task<VinculacaoEntity> remove(VinculacaoEntity record) override;

private:
    VinculacaoService m_real;
};

// "Cantina da Vila" paired with the test store through a local server: the configuration screen
// shows its form, and the store's connection test answers yes.
VinculacaoEntity cantinaComServidorLocal();

// Like the program's: requests made before the window exists are dropped; each request is kept.
class TestWindowService final : public WindowService {
public:
    QList<bool> requests;
    void setWindow(QWindow *window) { m_window = std::make_unique<QWindowService>(window); }
    void setFullScreen(bool fullScreen) override;

private:
    std::unique_ptr<QWindowService> m_window;
};

// Root module of these tests: the application state, the pairing above, the real home module
// under "/home", and a plain page at "/" standing for where an unpaired device is sent.
class ShellRoot : public Module {
public:
    ShellRoot(std::shared_ptr<IVinculacaoService> pairing,
              std::shared_ptr<WindowService> windowService);
    void binds(Binds &binds) override;
    void routes(RouteBuilder &routes) override;

private:
    std::shared_ptr<IVinculacaoService> m_pairing;
    std::shared_ptr<WindowService> m_windowService;
};

// The first visible item named `name` below `root` (an item or the window).
QQuickItem *visibleItem(QObject *root, const QString &name);
// The first visible text item below `root` that shows exactly `text`.
QQuickItem *visibleText(QObject *root, const QString &text);
// Every visible text below `root`, for failure messages.
QStringList visibleTexts(QObject *root);
// No outlet is moving a page (outlets take no input meanwhile).
bool outletsIdle(const QQuickItem *item);
// Nor is a popup opening or closing, nor a layout waiting to place its items.
bool screenIdle(QQuickWindow *window);

class ShellWindow {
public:
    ShellWindow();
    ~ShellWindow();

    // Loads the window at `size`; false (with the reason printed) when it cannot be shown.
    bool start(QSize size = QSize(1280, 800));

    QQuickWindow *window() const { return m_window; }
    Router &router() const { return *m_router; }
    PairingWithFaults &pairing() const { return *m_pairing; }
    TestWindowService &windowService() const { return *m_windowService; }

    // Waits, within a bound, until nothing moves and `name` is visible; null when it never is.
    QQuickItem *waitForVisible(const QString &name) const;
    // Clicks `button` inside the visible `container` (empty: anywhere in the window) once no page
    // is moving (a page on its way out may still hold a twin of it). False, with the reason
    // printed, when either is missing.
    bool click(const QString &container, const QString &button) const;
    // Clicks the centre of `item`, as it stands.
    void click(QQuickItem *item) const;
    // Types `text` (plain ASCII) into the item with the keyboard focus, one key at a time.
    void type(const QString &text) const;
    // Keeps the window's picture as "artefatos/<name>.png" beside the test.
    bool keepPicture(const QString &name) const;

private:
    ScopedWorkingDir m_dir; // the pairing and the board read the local database here
    std::shared_ptr<PairingWithFaults> m_pairing;
    std::shared_ptr<TestWindowService> m_windowService;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
