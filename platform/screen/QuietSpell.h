#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace platform {

// Tells once something has been left alone for a while: a spell of quiet
// that every restart begins again. Only time in which the event loop kept
// up counts. Quiet is counted in short ticks, and a tick that comes late,
// the loop having been held up (a long paint on a busy machine), may have
// left news unread that would have restarted the spell, so it starts the
// count again.
class QuietSpell {
public:
    QuietSpell(std::chrono::milliseconds length, std::function<void()> quiet);

    // Begins the spell, or begins it again.
    void restart();
    void stop();
    bool running() const { return m_tick.isActive(); }

private:
    void ticked();

    const int m_ticksNeeded;
    const std::function<void()> m_quiet;
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    int m_quietTicks = 0;
};

} // namespace platform
