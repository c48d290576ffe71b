#include "platform/screen/WheelRun.h"

#include <QWheelEvent>

namespace platform {

const QWidget *WheelRun::owner(const QWheelEvent &notch) const
{
    if (!m_last || notch.globalPosition() != m_last->pointer)
        return nullptr;
    // A notch that seems older than the last, its time wrapped round, is as
    // far from it as the unsigned difference says: it starts a run of its own.
    if (notch.timestamp() - m_last->at >= static_cast<quint64>(kRest.count()))
        return nullptr;
    return m_last->owner;
}

void WheelRun::notched(const QWheelEvent &notch, const QWidget &owner)
{
    m_last = LastNotch{notch.globalPosition(), notch.timestamp(), &owner};
}

void WheelRun::end()
{
    m_last.reset();
}

} // namespace platform
