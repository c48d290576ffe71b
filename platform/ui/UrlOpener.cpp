/*
 * Passes each URL to the installed handler if one is set, else to QDesktopServices.
 */
#include "platform/ui/UrlOpener.h"

#include <QDesktopServices>

namespace platform {

void UrlOpener::open(const QUrl &url)
{
    if (s_handler) {
        s_handler(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace platform
