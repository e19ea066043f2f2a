/*
 * Filters a window's events and switches full screen on F11 through a WindowService. Key events go
 * from eventFilter() to handleKeypress(), whose false result lets them travel on to the window;
 * other events take the default path.
 */
#include "shortcut_manager_custom.h"

#include "app/shared/widgets/dialog_service.h"
#include "window_service.h"

#include <QKeyEvent>
#include <QWindow>

ShortcutManagerCustom::ShortcutManagerCustom(WindowService *windowService, ShowToast showToast,
                                             QObject *parent)
    : QObject(parent), m_windowService(windowService), m_showToast(std::move(showToast)) {}

ShortcutManagerCustom *ShortcutManagerCustom::installOn(QWindow *window,
                                                        WindowService *windowService) {
    auto *shortcuts = new ShortcutManagerCustom(
        windowService, [](const QString &) { DialogService::instance()->showToast(); }, window);
    window->installEventFilter(shortcuts);
    return shortcuts;
}

bool ShortcutManagerCustom::handleKeypress(QKeyEvent *event) {
    const bool handled = false; // no shortcuts of our own
    // Key releases arrive here too, and a held F11 repeats its press; without this check the
    // window would keep switching back and forth.
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return handled;
    if (event->key() != Qt::Key_F11)
        return handled;
    // The mode is tracked here, not read from the window: m_telaCheia starts true, so the first
    // F11 asks for setFullScreen(false).
    m_windowService->setFullScreen(!m_telaCheia);
    m_telaCheia = !m_telaCheia;
    if (m_telaCheia && m_showToast)
        m_showToast(QStringLiteral("Pressione F11 para sair do modo tela cheia"));
    return handled;
}

bool ShortcutManagerCustom::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return handleKeypress(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}
