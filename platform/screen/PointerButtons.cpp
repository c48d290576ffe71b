/*
 * Answers whether a mouse button is held now: on X11 it asks the X server for the pointer's state
 * over Qt's own connection, and elsewhere it relies on what Qt has seen of the buttons.
 */
#include "platform/screen/PointerButtons.h"

#include <QGuiApplication>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace platform {

bool mouseButtonHeld(const QWindow &window)
{
#if QT_CONFIG(xcb)
    // The offscreen platform answers for X11 too, without a display.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform also reports an X11 interface, so the platform name must also be
    // checked before the X connection is used.
    if (x11 && QGuiApplication::platformName() == QLatin1String("xcb")) {
        xcb_connection_t *connection = x11->connection();
        const auto id = static_cast<xcb_window_t>(window.winId());
        xcb_query_pointer_reply_t *pointer =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, id), nullptr);
        // Buttons 4 and 5 are the wheel's notches.
        const bool held = pointer
                          && (pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
        // xcb allocates the reply for the caller to release, and free accepts the null of a failed
        // query.
        std::free(pointer);
        return held;
    }
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace platform
