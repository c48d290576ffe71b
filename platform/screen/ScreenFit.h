#pragma once

#include "platform/screen/ButtonRelease.h"
#include "platform/screen/PointerDrag.h"
#include "platform/screen/QuietSpell.h"
#include "platform/screen/WindowPlacement.h"

#include <QMargins>
#include <QObject>
#include <QRect>

class QScreen;
class QWidget;

namespace platform {

// Keeps a window within reach on the screens, from its first placement on:
// the minimum of a scrolling window follows the free area of its screen and
// the frame; once the window manager has framed the window, and whenever
// its screen or the free area change, the window is placed again where
// placementToCorrect() says. While the window manager places the window
// (maximised, full screen, or on its way back to its normal state) nothing
// is placed, and the minimum may give way but never grows: the window
// system may still count the window maximised, takes a new geometry for a
// return to the normal state, and may refuse to bring the window back to a
// size below its minimum. A window back from maximised or full screen (the
// program's own maximise again passes through the normal state too) is
// judged once, on the state and geometry it settles in, once the window
// system has left it alone for a moment: placed again where the screen or
// its free area changed meanwhile, as placementToCorrect() says, and
// otherwise only where it is out of reach (see outOfReachComingBack()).
// Then the minimum grows to what the area allows, the window with it where
// it is, moved only as far as the free area needs. A move the writer makes
// while a restore settles, a mouse button held and the pointer taken past
// the drag distance from where it was as the window came back, ends the
// watch unjudged. The minimum grows only once the writer has let go of the
// button (or the window takes a new state or closes), the window with it
// where the writer left it, moved only as far as the free area needs. A
// move with the pointer still is the window manager's, a button held or
// not. Where the window system tells the window of the writer's drag only
// once the button is let go (openbox), the drag looks like the window
// manager's own steps and is judged as they are. A maximised window that a
// change leaves reaching past the area is maximised again once its minimum
// has given way. The window is never moved otherwise: what the writer does
// with it stays.
class ScreenFit : public QObject {
    Q_OBJECT

public:
    // Places the window, which has its native window but is not shown yet.
    ScreenFit(QWidget &window, const WindowDesign &design);

    // A frame the window system reports for the mapped window. Many window
    // managers frame a window only once it is mapped: until then the window
    // is placed with room for a frame, and the first frame reported while
    // the window is not maximised is taken as its real one.
    void frameReported(const QMargins &frame);

    // Whether the window is back from maximised and the state and geometry
    // it settles in are still to be judged.
    bool restoreSettling() const { return m_restoreSettling.running(); }

    // Whether a larger minimum waits for the end of the writer's drag.
    bool draggedByTheWriter() const { return m_dragRelease.running(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged(Qt::WindowStates before);
    void movedWhileSettling();
    void endRestoreWatch();
    void restoreSettled();
    void dragEnded();
    void keepGrownWithin(const QRect &settled);
    void followScreen(QScreen *screen);
    void screenAreaChanged();
    void maximiseAgain();
    void fitMinimum();
    void fitMinimumAndPlacement();
    PlacedWindow placedWindow(const QRect &geometry) const;
    void place(const QRect &geometry);
    bool placedByTheWindowManager() const;
    bool placingByTheWindowManager() const;
    QRect available() const;
    qreal devicePixelRatio() const;

    QWidget &m_window;
    const WindowDesign m_design;
    QMargins m_frame;
    bool m_frameKnown = false;
    QRect m_placedAt;
    // The screen or its free area changed while the window manager placed
    // the window.
    bool m_areaChangedMeanwhile = false;
    // From a restore until the state and geometry the window settles in are
    // judged: every move and resize meanwhile begins it again.
    QuietSpell m_restoreSettling;
    // The writer's drag since the window came back, which ends the watch.
    PointerDrag m_drag;
    // From the writer's drag that ended the watch until the button is let go.
    ButtonRelease m_dragRelease;
    QMetaObject::Connection m_areaChange;
};

} // namespace platform
