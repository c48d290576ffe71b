#include "platform/screen/ButtonRelease.h"

#include "platform/screen/PointerButtons.h"

#include <chrono>
#include <utility>

namespace platform {

namespace {

// Soon enough after the release that the writer sees the window settle as
// part of letting it go.
constexpr std::chrono::milliseconds kTick(50);

} // namespace

ButtonRelease::ButtonRelease(const QWindow &window, std::function<void()> released)
    : m_window(window)
    , m_released(std::move(released))
{
    m_tick.setInterval(kTick);
    m_tick.callOnTimeout([this] { ticked(); });
}

void ButtonRelease::start()
{
    m_tick.start();
}

void ButtonRelease::stop()
{
    m_tick.stop();
}

void ButtonRelease::ticked()
{
    if (mouseButtonHeld(m_window))
        return;
    m_tick.stop();
    m_released();
}

} // namespace platform
