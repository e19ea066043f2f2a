#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWindow;
class WindowService;

// F11 toggles full screen anywhere in the window. The key is never consumed, so other key
// listeners still see it. Install it as an event filter on the application window.
class ShortcutManagerCustom : public QObject {
    Q_OBJECT
public:
    using ShowToast = std::function<void(const QString &)>;

    ShortcutManagerCustom(WindowService *windowService, ShowToast showToast,
                          QObject *parent = nullptr);
    // F11 on the application window: the manager lives as long as the window and shows its hint
    // as the shared toast. The window service must outlive the window.
    static ShortcutManagerCustom *installOn(QWindow *window, WindowService *windowService);

    // The window starts full screen (the splash screen switches to it).
    bool telaCheia() const { return m_telaCheia; }
    // Returns whether the event was handled: always false.
    bool handleKeypress(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowService *m_windowService;
    ShowToast m_showToast;
    bool m_telaCheia = true;
};
