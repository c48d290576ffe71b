#pragma once

#include "AddressSanitizer.h"

#include <QByteArray>
#include <QFile>

#include <fstream>

// A figure of the process from /proc/self/status, in KiB ("VmHWM" is the
// peak resident memory so far, "VmRSS" the current); -1 when unreadable.
inline qint64 processMemoryKiB(const QByteArray &field = "VmHWM")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = field + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// AddressSanitizer holds freed memory back in quarantine, so there the
// process's resident memory grows with all the traffic, kept or not.
constexpr bool kResidentMemoryShowsWhatIsKept = !kBuiltWithAddressSanitizer;

// Starts the peak ("VmHWM") over from the current resident memory.
inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
