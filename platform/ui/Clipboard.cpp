/*
 * Hands text to an installed handler instead of the system clipboard whenever one is set.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void Clipboard::setText(const QString &text)
{
    if (s_handler) {
        s_handler(text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

} // namespace platform
