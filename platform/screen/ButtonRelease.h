#pragma once

#include <QTimer>

#include <functional>

class QWindow;

namespace platform {

// Tells once no mouse button is held any longer. A window manager's drag of
// the frame never reaches the program as mouse events, so the window system
// is asked on a short tick until the buttons are let go or the watch is
// stopped.
class ButtonRelease {
public:
    ButtonRelease(const QWindow &window, std::function<void()> released);

    void start();
    void stop();
    bool running() const { return m_tick.isActive(); }

private:
    void ticked();

    const QWindow &m_window;
    const std::function<void()> m_released;
    QTimer m_tick;
};

} // namespace platform
