#pragma once

#include <QPointer>
#include <QRect>
#include <QWindow>

// Switches the application window to or from full screen.
class WindowService {
public:
    virtual ~WindowService() = default;
    virtual void setFullScreen(bool fullScreen) = 0;
};

class QWindowService final : public WindowService {
public:
    explicit QWindowService(QWindow *window) : m_window(window) {}
    void setFullScreen(bool fullScreen) override;

private:
    QPointer<QWindow> m_window;
    // Where the window was before it went full screen.
    QRect m_normalGeometry;
};
