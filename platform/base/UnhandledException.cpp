#include "platform/base/UnhandledException.h"

#include "platform/base/DebugLog.h"

namespace platform {

void UnhandledException::report(const QString &message)
{
    try {
        if (s_reporter) {
            s_reporter(message);
            return;
        }
    } catch (...) {
        // A failing reporter must not take the program down; fall through to the log.
    }
    DebugLog::write(QStringLiteral("Unhandled exception: ") + message);
}

} // namespace platform
