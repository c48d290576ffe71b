#pragma once

#include <QMargins>
#include <QRect>
#include <QRegion>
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

// The frame a window is placed with while the window manager has not yet
// told its real one: as large as common window managers draw, so that the
// window never asks for more than the area holds. Some window managers keep
// the size first asked for as the one to restore a maximised window to, and
// maximise a window that asks for the whole area.
inline const QMargins kFrameWhileUnknown(8, 40, 8, 8);

// At a scale of other than one device pixel per pixel the sizes given here
// are rounded from device pixels, the area's up and the frame's down by up
// to half a pixel each. The sizes below are then rounded down by as much,
// and a window as large as fits keeps a pixel clear of each side of the
// room inside the frame, so that in device pixels too the framed window
// never reaches past the area.

// The smallest the window's own area may be made: the design's minimum,
// bounded for a scrolling window by what the available area leaves inside
// the frame.
QSize minimumWithin(const QRect &available, const QMargins &frame, const WindowDesign &design,
                    qreal devicePixelRatio = 1.0);

// Where a window first appears, as the rectangle of its own area. The framed
// window is centred in the available area of its screen, at its design size
// where that fits; otherwise it is made smaller, down to its minimum size, in
// each direction that does not fit. A scrolling window that needs a scroll
// bar in one direction is made larger by that bar in the other, where the
// area allows, so that the bar takes nothing from the design. When even the
// minimum of a window that does not scroll does not fit, the frame's
// top-left corner, where the title bar starts, stays at the area's top-left
// corner.
QRect firstPlacement(const QRect &available, const QMargins &frame, const WindowDesign &design,
                     qreal devicePixelRatio = 1.0);

// A shown window and what surrounds it, when its real frame becomes known or
// its screen or the screens' free area change.
struct PlacedWindow {
    QRect available;  // of the window's screen
    QRegion freeArea; // of all screens together
    QMargins frame;
    QRect geometry; // its own area, or where it returns to from maximised
    QRect placedAt; // where the program last put it
    qreal devicePixelRatio = 1.0; // of the window's screen
};

// Where such a window's own area must go; nothing where it stays. A window
// the writer has not moved or resized since the program put it is placed
// again as at first, with the frame and the area as they are now. Any other
// stays where the writer or the window manager put it while its whole frame
// lies within the free area, and is otherwise placed as at first.
std::optional<QRect> placementToCorrect(const PlacedWindow &window, const WindowDesign &design);

// Whether a window coming back from maximised cannot be reached where the
// window system put it: its frame larger than the free area of its screen,
// as with a size a window manager kept from before the area shrank, or none
// of its title bar within the free area of the screens. Any other comes back
// where the window system puts it, which is where the writer had it.
bool outOfReachComingBack(const PlacedWindow &window);

// Where a window's own area goes for its frame to lie within the available
// area, moved no further than that needs: a window grown where it is stays
// where the writer had it as far as it can. Where the frame is longer than
// the area in a direction, its top or left edge is at the area's.
QRect movedWithin(const QRect &available, const QMargins &frame, const QRect &geometry);

// Whether a maximised window, its frame as given, must be maximised again
// once its minimum has followed a change of its screen's free area. A window
// manager fits a maximised window into the new area while the old minimum
// still stands; where that minimum does not fit, some leave the window
// reaching past the area and never fit it again by themselves.
bool toMaximiseAgain(const QRect &available, const QRect &frameGeometry);

// Gives a window that has not been shown yet its first size and place, on
// the screen it opens on, and keeps it fitted to the screens while it lives
// (see ScreenFit).
void placeOnScreen(QWidget &window, const WindowDesign &design);

} // namespace platform
