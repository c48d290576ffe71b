/*
 * Sends each line to the installed sink, otherwise to qDebug.
 */
#include "platform/base/DebugLog.h"

#include <QDebug>

namespace platform {

void DebugLog::write(const QString &line)
{
    if (s_sink)
        s_sink(line);
    else
        qDebug().noquote() << line;
}

} // namespace platform
