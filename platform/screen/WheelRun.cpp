#include "platform/screen/WheelRun.h"

#include <QWheelEvent>

namespace platform {

bool WheelRun::scrollsContent(const QWheelEvent &notch) const
{
    if (!m_last || !m_last->scrollsContent || notch.globalPosition() != m_last->pointer)
        return false;
    // A notch that seems older than the last, its time wrapped round, is as
    // far from it as the unsigned difference says: it starts a run of its own.
    return notch.timestamp() - m_last->at < static_cast<quint64>(kRest.count());
}

void WheelRun::notched(const QWheelEvent &notch, bool scrollsContent)
{
    m_last = LastNotch{notch.globalPosition(), notch.timestamp(), scrollsContent};
}

void WheelRun::end()
{
    m_last.reset();
}

} // namespace platform
