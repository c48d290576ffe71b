/*
 * Counts quiet in single-shot ticks of 50 ms, each armed only after the last has run; once the
 * count reaches the number needed the callback runs, and no tick is armed again until restart().
 */
#include "platform/screen/QuietSpell.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kTick(50);
// Later than this, a tick was held up rather than merely scheduled late.
constexpr std::chrono::milliseconds kLate = 2 * kTick;

} // namespace

// A length of 250 ms needs five ticks; any length under 100 ms needs one.
QuietSpell::QuietSpell(std::chrono::milliseconds length, std::function<void()> quiet)
    : m_ticksNeeded(std::max<int>(1, static_cast<int>(length / kTick)))
    , m_quiet(std::move(quiet))
{
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(kTick);
    m_tick.callOnTimeout([this] { ticked(); });
}

void QuietSpell::restart()
{
    m_quietTicks = 0;
    m_sinceTick.start();
    m_tick.start();
}

void QuietSpell::stop()
{
    m_tick.stop();
}

void QuietSpell::ticked()
{
    const bool late = m_sinceTick.elapsed() > kLate.count();
    m_quietTicks = late ? 0 : m_quietTicks + 1;
    if (m_quietTicks >= m_ticksNeeded) {
        m_quiet();
        return;
    }
    m_sinceTick.start();
    m_tick.start();
}

} // namespace platform
