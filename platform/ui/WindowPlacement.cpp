#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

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

QMargins reportedFrame(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

// Keeps a window fitted to the available area of its screen: the minimum
// of a scrolling window follows the area, the screen the window is on and
// the frame once it is known; and a window whose real frame, once mapped,
// reaches outside the area is placed again with that frame.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget &window, const WindowDesign &design)
        : QObject(&window)
        , m_window(window)
        , m_design(design)
    {
        QWindow &handle = *window.windowHandle();
        if (design.scrollBar) {
            connect(&handle, &QWindow::screenChanged, this, &ScreenFit::followScreen);
            followScreen(handle.screen());
        }
        const bool framed = !window.windowFlags().testFlag(Qt::FramelessWindowHint);
        if (framed && handle.frameMargins().isNull())
            handle.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
            return false;
        // While the window manager takes the window in, the frame the window
        // system reports is that of a frame still being built; once mapped
        // the window has its real one.
        if (!static_cast<QWindow *>(watched)->isExposed())
            return false;
        const QMargins frame = reportedFrame(m_window);
        if (frame.isNull())
            return false;
        watched->removeEventFilter(this);
        fitMinimum();
        const QRect area = available();
        const bool placedByTheWindowManager = m_window.isMaximized() || m_window.isFullScreen();
        // The widget's own frame geometry may still hold a frame from before.
        if (!placedByTheWindowManager && !area.contains(m_window.geometry().marginsAdded(frame)))
            m_window.setGeometry(firstPlacement(area, frame, m_design));
        return false;
    }

private:
    void followScreen(QScreen *screen)
    {
        disconnect(m_areaChange);
        if (screen)
            m_areaChange = connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::fitMinimum);
        fitMinimum();
    }

    void fitMinimum()
    {
        if (m_design.scrollBar)
            m_window.setMinimumSize(minimumWithin(available(), reportedFrame(m_window), m_design));
    }

    QRect available() const
    {
        const QScreen *screen = m_window.screen();
        return screen ? screen->availableGeometry() : QRect();
    }

    QWidget &m_window;
    const WindowDesign m_design;
    QMetaObject::Connection m_areaChange;
};

} // namespace

QSize minimumWithin(const QRect &available, const QMargins &frame, const WindowDesign &design)
{
    if (!design.scrollBar)
        return design.minimum;
    return design.minimum.boundedTo(available.marginsRemoved(frame).size()).expandedTo(QSize(0, 0));
}

QRect firstPlacement(const QRect &available, const QMargins &frame, const WindowDesign &design)
{
    const QRect room = available.marginsRemoved(frame);
    const QSize wanted = design.size + scrollBarsTaking(room.size(), design);
    const QSize minimum = minimumWithin(available, frame, design);
    const Span across = fitSpan(room.left(), room.width(), wanted.width(), minimum.width());
    const Span down = fitSpan(room.top(), room.height(), wanted.height(), minimum.height());
    return QRect(across.start, down.start, across.extent, down.extent);
}

void placeOnScreen(QWidget &window, const WindowDesign &design)
{
    window.winId(); // the frame is known, if at all, once the native window exists
    const QScreen *screen = window.screen();
    if (!screen) {
        window.resize(design.size);
        return;
    }
    new ScreenFit(window, design);
    window.setGeometry(firstPlacement(screen->availableGeometry(), reportedFrame(window), design));
}

} // namespace platform
