#include "platform/screen/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <chrono>
#include <utility>

namespace platform {

namespace {

// How long the window system must leave a window back from maximised alone
// before its geometry is taken as the one it settles in. Openbox tells the
// state, then the old place at the maximised size, then the size; each of
// those steps comes well within this of the one before.
constexpr std::chrono::milliseconds kRestoreSettles(250);

QRegion freeAreaOfAllScreens()
{
    QRegion area;
    for (const QScreen *screen : QGuiApplication::screens())
        area += screen->availableGeometry();
    return area;
}

} // namespace

ScreenFit::ScreenFit(QWidget &window, const WindowDesign &design)
    : QObject(&window)
    , m_window(window)
    , m_design(design)
    , m_restoreSettling(kRestoreSettles, [this] { restoreSettled(); })
    , m_drag(*window.windowHandle())
    , m_dragRelease(*window.windowHandle(), [this] { dragEnded(); })
{
    QWindow &handle = *window.windowHandle();
    m_frame = handle.frameMargins();
    const bool framed = !window.windowFlags().testFlag(Qt::FramelessWindowHint);
    m_frameKnown = !framed || !m_frame.isNull();
    if (!m_frameKnown) {
        m_frame = kFrameWhileUnknown;
        handle.installEventFilter(this);
    }
    window.installEventFilter(this);
    connect(&handle, &QWindow::screenChanged, this, &ScreenFit::followScreen);
    followScreen(handle.screen());
    place(firstPlacement(available(), m_frame, design, devicePixelRatio()));
}

void ScreenFit::frameReported(const QMargins &frame)
{
    // Window managers draw a maximised window with less of a frame than it
    // comes back with.
    if (m_frameKnown || frame.isNull() || placedByTheWindowManager())
        return;
    m_frameKnown = true;
    m_frame = frame;
    fitMinimumAndPlacement();
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_window) {
        if (type == QEvent::WindowStateChange)
            stateChanged(static_cast<QWindowStateChangeEvent *>(event)->oldState());
        else if ((type == QEvent::Move || type == QEvent::Resize) && m_restoreSettling.running())
            movedWhileSettling();
        else if (type == QEvent::Hide && m_dragRelease.running())
            dragEnded();
        return false;
    }
    if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
        return false;
    // While the window manager takes the window in, the frame the window
    // system reports is that of a frame still being built; once mapped the
    // window has its real one.
    auto *handle = static_cast<QWindow *>(watched);
    if (!handle->isExposed())
        return false;
    frameReported(handle->frameMargins());
    if (m_frameKnown)
        handle->removeEventFilter(this);
    return false;
}

void ScreenFit::stateChanged(Qt::WindowStates before)
{
    // Any new state ends the watch over a restore; a new restore starts
    // another. The state told may be one the window only passes through, as
    // the program's own maximise again does (see maximiseAgain()), so nothing
    // is placed until the window settles. A new state ends the writer's drag
    // too: the window has left the writer's hand, whenever the button goes.
    m_restoreSettling.stop();
    if (m_dragRelease.running())
        dragEnded();
    if (placedByTheWindowManager() || !before.testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Window managers tell the window its state and the geometry it comes
    // back with in either order, and some in steps: the geometry may be here
    // already, or still to come in several moves and sizes, some of them
    // larger than the free area (openbox's old place at the maximised size,
    // then the size kept from before the screen or its free area shrank).
    // Only where the window settles is judged.
    m_drag.startHere();
    m_restoreSettling.restart();
}

void ScreenFit::movedWhileSettling()
{
    // The writer's own move or resize, a mouse button held and the pointer
    // taken along, is never judged: the window goes where the writer takes
    // it, whenever the button went down. The window manager's own steps
    // come with the pointer still, a button held or not (a double click
    // that acts on the press).
    if (!m_drag.dragging()) {
        m_restoreSettling.restart();
        return;
    }
    endRestoreWatch();
    // A larger minimum now would have Qt grow the window under the writer's
    // hand, and nothing would bring it within the free area after.
    m_dragRelease.start();
}

void ScreenFit::endRestoreWatch()
{
    m_restoreSettling.stop();
    m_areaChangedMeanwhile = false;
}

void ScreenFit::restoreSettled()
{
    const bool areaChanged = m_areaChangedMeanwhile;
    // Before a larger minimum grows it.
    const PlacedWindow settled = placedWindow(m_window.geometry());
    endRestoreWatch();
    // Held back while the window manager placed the window: a larger one
    // grows the window where it is.
    fitMinimum();
    // Whatever the writer does with the window from here on is the writer's.
    if (areaChanged) {
        if (const std::optional<QRect> correction = placementToCorrect(settled, m_design)) {
            place(*correction);
            return;
        }
    } else if (outOfReachComingBack(settled)) {
        place(firstPlacement(available(), m_frame, m_design, devicePixelRatio()));
        return;
    }
    keepGrownWithin(settled.geometry);
}

void ScreenFit::dragEnded()
{
    m_dragRelease.stop();
    const QRect leftAt = m_window.geometry();
    fitMinimum();
    keepGrownWithin(leftAt);
}

void ScreenFit::keepGrownWithin(const QRect &settled)
{
    // A minimum that grew has resized the window where it is. As far from
    // there as the free area needs, no further.
    if (m_window.size() == settled.size())
        return;
    const QRect grown(settled.topLeft(), m_window.size());
    const QRect within = movedWithin(available(), m_frame, grown);
    if (within != grown)
        place(within);
}

void ScreenFit::followScreen(QScreen *screen)
{
    disconnect(m_areaChange);
    if (screen)
        m_areaChange = connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::screenAreaChanged);
    screenAreaChanged();
}

void ScreenFit::screenAreaChanged()
{
    // Not before the first placement.
    if (!m_placedAt.isValid()) {
        fitMinimum();
        return;
    }
    fitMinimumAndPlacement();
    if (m_window.isMaximized() && toMaximiseAgain(available(), m_window.frameGeometry()))
        maximiseAgain();
}

void ScreenFit::maximiseAgain()
{
    // Asking for the state the window is in already asks for nothing. The
    // way through the normal state is no return to it: window managers keep
    // the size to restore to, and X11 window managers may tell the normal
    // state in between, which stateChanged() takes as a restore still to
    // settle.
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMaximized);
    m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

void ScreenFit::fitMinimum()
{
    if (!m_design.scrollBar || !m_window.screen())
        return;
    QSize minimum = minimumWithin(available(), m_frame, m_design, devicePixelRatio());
    // While the window manager places the window the minimum may give way
    // but never grows, until the window has settled (see endRestoreWatch()):
    // the size a maximised window comes back to may be smaller than the new
    // minimum, and xfwm4 keeps a window maximised rather than bring it back
    // smaller than its minimum. Qt would resize a window smaller than the
    // minimum too, which X11 takes as a new size to come back to. Nor while
    // the writer drags it (see movedWhileSettling()).
    if (placingByTheWindowManager() || m_dragRelease.running())
        minimum = minimum.boundedTo(m_window.minimumSize());
    m_window.setMinimumSize(minimum);
}

void ScreenFit::fitMinimumAndPlacement()
{
    // Where the window is before a larger minimum may resize it.
    const QRect geometry = m_window.geometry();
    fitMinimum();
    // Judged once the window settles back in its normal state: the window
    // system may still count it maximised.
    if (placingByTheWindowManager()) {
        m_areaChangedMeanwhile = true;
        return;
    }
    if (const std::optional<QRect> correction = placementToCorrect(placedWindow(geometry), m_design))
        place(*correction);
}

PlacedWindow ScreenFit::placedWindow(const QRect &geometry) const
{
    return {available(), freeAreaOfAllScreens(), m_frame, geometry, m_placedAt, devicePixelRatio()};
}

void ScreenFit::place(const QRect &geometry)
{
    m_placedAt = geometry;
    m_window.setGeometry(geometry);
}

bool ScreenFit::placedByTheWindowManager() const
{
    return m_window.isMaximized() || m_window.isFullScreen();
}

bool ScreenFit::placingByTheWindowManager() const
{
    return placedByTheWindowManager() || m_restoreSettling.running();
}

QRect ScreenFit::available() const
{
    const QScreen *screen = m_window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

qreal ScreenFit::devicePixelRatio() const
{
    const QScreen *screen = m_window.screen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace platform
