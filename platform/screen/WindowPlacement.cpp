#include "platform/screen/WindowPlacement.h"

#include "platform/screen/ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

struct Span {
    int start;
    int extent;
};

// One direction of the placement: the room left for the window's own area
// starts at roomStart and is room long, of which fits is what the window
// may take. A window that takes it all is centred, a pixel clear of each
// end at a fractional scale.
Span fitSpan(int roomStart, int room, int fits, int design, int minimum)
{
    const int extent = std::max(std::min(design, fits), minimum);
    return {roomStart + std::max(0, (room - extent) / 2), extent};
}

// What the scroll bars of a scrolling window take from the room: the
// vertical bar's thickness across where the content scrolls down, the
// horizontal bar's thickness down where it scrolls across. A direction
// scrolls where the room is shorter than the design, or where it would be
// once the other direction's bar is there.
QSize scrollBarsTaking(QSize room, const WindowDesign &design)
{
    if (!design.scrollBar)
        return QSize(0, 0);
    const int bar = *design.scrollBar;
    const QSize size = design.size;
    const bool down = room.height() < size.height()
                      || (room.width() < size.width() && room.height() < size.height() + bar);
    const bool across = room.width() < size.width()
                        || (room.height() < size.height() && room.width() < size.width() + bar);
    return QSize(down ? bar : 0, across ? bar : 0);
}

// The area and the frame's two sides in one direction are each rounded by
// up to half a pixel: a pixel and a half, so two whole ones.
constexpr int kRoundingInOneDirection = 2;

// The largest the window's own area may be in the room inside the frame, so
// that the framed window fits in the screen's own pixels too.
QSize sizeThatFits(QSize room, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1.0)
        return room;
    return room - QSize(kRoundingInOneDirection, kRoundingInOneDirection);
}

// How far a span from start, extent long, moves to lie within the area's
// span, or to begin where it does where it is longer.
int moveWithin(int start, int extent, int areaStart, int areaExtent)
{
    const int notPastTheEnd = std::min(start, areaStart + areaExtent - extent);
    return std::max(notPastTheEnd, areaStart) - start;
}

} // namespace

QSize minimumWithin(const QRect &available, const QMargins &frame, const WindowDesign &design,
                    qreal devicePixelRatio)
{
    if (!design.scrollBar)
        return design.minimum;
    const QSize fits = sizeThatFits(available.marginsRemoved(frame).size(), devicePixelRatio);
    return design.minimum.boundedTo(fits).expandedTo(QSize(0, 0));
}

QRect firstPlacement(const QRect &available, const QMargins &frame, const WindowDesign &design,
                     qreal devicePixelRatio)
{
    const QRect room = available.marginsRemoved(frame);
    const QSize fits = sizeThatFits(room.size(), devicePixelRatio);
    const QSize wanted = design.size + scrollBarsTaking(fits, design);
    const QSize minimum = minimumWithin(available, frame, design, devicePixelRatio);
    const Span across = fitSpan(room.left(), room.width(), fits.width(), wanted.width(), minimum.width());
    const Span down = fitSpan(room.top(), room.height(), fits.height(), wanted.height(), minimum.height());
    return QRect(across.start, down.start, across.extent, down.extent);
}

std::optional<QRect> placementToCorrect(const PlacedWindow &window, const WindowDesign &design)
{
    const bool asPlaced = window.geometry == window.placedAt;
    const bool withinReach = QRegion(window.geometry.marginsAdded(window.frame)).subtracted(window.freeArea).isEmpty();
    if (!asPlaced && withinReach)
        return std::nullopt;
    const QRect placement = firstPlacement(window.available, window.frame, design, window.devicePixelRatio);
    if (placement == window.geometry)
        return std::nullopt;
    return placement;
}

bool outOfReachComingBack(const PlacedWindow &window)
{
    const QRect frame = window.geometry.marginsAdded(window.frame);
    if (frame.width() > window.available.width() || frame.height() > window.available.height())
        return true;
    // A window without a frame is held by its top row.
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), std::max(1, window.frame.top())));
    return !window.freeArea.intersects(titleBar);
}

QRect movedWithin(const QRect &available, const QMargins &frame, const QRect &geometry)
{
    const QRect framed = geometry.marginsAdded(frame);
    return geometry.translated(moveWithin(framed.left(), framed.width(), available.left(), available.width()),
                               moveWithin(framed.top(), framed.height(), available.top(), available.height()));
}

bool toMaximiseAgain(const QRect &available, const QRect &frameGeometry)
{
    return !available.contains(frameGeometry);
}

void placeOnScreen(QWidget &window, const WindowDesign &design)
{
    window.winId(); // the frame is known, if at all, once the native window exists
    if (!window.screen()) {
        window.resize(design.size);
        return;
    }
    new ScreenFit(window, design);
}

} // namespace platform
