#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Where a window first appears, as the rectangle of its own area (the frame
// the window manager draws around it excluded). The framed window is centred
// in the available area of its screen, at its design size where that fits;
// otherwise it is made smaller, down to its minimum size, in each direction
// that does not fit. When even the minimum does not fit, the frame's top-left
// corner, where the title bar starts, stays at the area's top-left corner.
QRect firstPlacement(const QRect &available, const QMargins &frame, QSize design, QSize minimum);

// Gives a window that has not been shown yet its first size and place, on
// the screen it opens on. Sizes are those of the window's own area; the
// frame is the one the window system reports, or a generous estimate while
// it reports none.
void placeOnScreen(QWidget &window, QSize design, QSize minimum);

} // namespace platform
