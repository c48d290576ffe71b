#include "platform/ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Many window managers draw the frame only once the window is mapped, and
// report no frame before. This one is at least as large as the usual
// desktop title bars and borders, so that the real frame fits wherever this
// one does.
constexpr QMargins kAssumedFrame(8, 40, 8, 8);

struct Span {
    int start;
    int extent;
};

// One direction of the placement: the room left for the window's own area
// starts at roomStart and is room long.
Span fitSpan(int roomStart, int room, int design, int minimum)
{
    const int extent = std::max(std::min(design, room), minimum);
    return {roomStart + std::max(0, (room - extent) / 2), extent};
}

QMargins frameOf(QWidget &window)
{
    window.winId(); // the frame is known, if at all, once the native window exists
    const QMargins reported = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const bool framed = !window.windowFlags().testFlag(Qt::FramelessWindowHint);
    return reported.isNull() && framed ? kAssumedFrame : reported;
}

} // namespace

QRect firstPlacement(const QRect &available, const QMargins &frame, QSize design, QSize minimum)
{
    const QRect room = available.marginsRemoved(frame);
    const Span across = fitSpan(room.left(), room.width(), design.width(), minimum.width());
    const Span down = fitSpan(room.top(), room.height(), design.height(), minimum.height());
    return QRect(across.start, down.start, across.extent, down.extent);
}

void placeOnScreen(QWidget &window, QSize design, QSize minimum)
{
    const QMargins frame = frameOf(window);
    const QScreen *screen = window.screen();
    if (!screen) {
        window.resize(design);
        return;
    }
    window.setGeometry(firstPlacement(screen->availableGeometry(), frame, design, minimum));
}

} // namespace platform
