#include "window_service.h"

#include <QScreen>

void QWindowService::setFullScreen(bool fullScreen) {
    if (!m_window)
        return;
    if (fullScreen) {
        if (!(m_window->windowStates() & Qt::WindowFullScreen))
            m_normalGeometry = m_window->geometry();
        // Without a window manager (a bare X server) full screen keeps the old size; ask for the
        // screen's size as well.
        if (QScreen *screen = m_window->screen())
            m_window->setGeometry(screen->geometry());
        m_window->showFullScreen();
    } else {
        m_window->showNormal();
        // The screen's size asked for above stuck as the window's own: give its size back.
        if (m_normalGeometry.isValid())
            m_window->setGeometry(m_normalGeometry);
    }
}
