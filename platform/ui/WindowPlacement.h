#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace platform {

// The sizes a window's own area (the frame the window manager draws around
// it excluded) is designed for.
struct WindowDesign {
    QSize size;
    QSize minimum;
    // Set for a window whose content scrolls, rather than shrinks, where the
    // window is smaller than its design: the thickness of its scroll bars.
    // Such a window's minimum gives way to a screen too small for it, the
    // scroll bars giving the rest.
    std::optional<int> scrollBar = std::nullopt;
};

// The smallest the window's own area may be made: the design's minimum,
// bounded for a scrolling window by what the available area leaves inside
// the frame.
QSize minimumWithin(const QRect &available, const QMargins &frame, const WindowDesign &design);

// Where a window first appears, as the rectangle of its own area. The framed
// window is centred in the available area of its screen, at its design size
// where that fits; otherwise it is made smaller, down to its minimum size, in
// each direction that does not fit. A scrolling window that needs a scroll
// bar in one direction is made larger by that bar in the other, where the
// area allows, so that the bar takes nothing from the design. When even the
// minimum of a window that does not scroll does not fit, the frame's
// top-left corner, where the title bar starts, stays at the area's top-left
// corner.
QRect firstPlacement(const QRect &available, const QMargins &frame, const WindowDesign &design);

// Gives a window that has not been shown yet its first size and place, on
// the screen it opens on, and keeps the minimum of a scrolling window within
// the available area of its screen while the window lives. Many window
// managers frame a window only once it is mapped: until then the frame is
// the one the window system reports, if any, and once the real frame is
// known a window whose frame then reaches outside the area is placed again.
void placeOnScreen(QWidget &window, const WindowDesign &design);

} // namespace platform
