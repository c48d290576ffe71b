#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

// Stands in for an X11 window manager, and for what Qt's X11 platform makes
// of it, where the offscreen platform does otherwise.
//
// It gives a window coming back from maximised the geometry it kept,
// whatever the program asked for meanwhile. Window managers tell the window
// its new state and that geometry in either order: xfwm4 and icewm the
// geometry first; openbox in steps, the state, then the old place at the
// maximised size, then the size a round trip later, where the window is by
// then. The program may be held up between those two steps, as by a long
// paint on a busy machine, and take in the size only after that.
//
// The program's maximise again, a request to leave the maximised state and
// one to enter it again at once, is answered in two steps, turns of the
// event loop apart: the window comes back to the geometry kept, in the
// normal state, which is told in between, the state and the geometry in the
// order given, and the free area told again meanwhile; then it is maximised
// again.
//
// Qt's X11 platform sends the window manager a request to leave the
// maximised state with every geometry the program asks for while it counts
// the window maximised, which it does from the program's request to
// maximise until the window system tells a normal state the window stays
// in; a normal state it only passes through comes too late to count. Such a
// geometry takes the window out of the maximised state for good.
class GeometryKeepingWindowManager : public QObject {
public:
    enum class Order { StateFirst, GeometryFirst };

    // The program is busy for `lasting`, beginning `after` it has taken in
    // the old place.
    struct HeldUp {
        std::chrono::milliseconds after;
        std::chrono::milliseconds lasting;
    };

    // Openbox draws a maximised window without side and bottom borders: its
    // size, framed as a normal window, is that much larger than the free
    // area (1368x748 around 1366x742).
    static constexpr QSize kMaximisedInANormalFrame{2, 6};

    GeometryKeepingWindowManager(QWidget &window, const QRect &kept, Order order = Order::StateFirst,
                                 HeldUp heldUp = {})
        : m_window(window)
        , m_handle(*window.windowHandle())
        , m_kept(kept)
        , m_order(order)
        , m_heldUp(heldUp)
        , m_countsMaximised(m_handle.windowStates().testFlag(Qt::WindowMaximized))
    {
        window.installEventFilter(this);
        m_handle.installEventFilter(this);
        connect(&m_handle, &QWindow::windowStateChanged, this, &GeometryKeepingWindowManager::stateSet);
    }

    // From now on, as xfwm4 does, a restore to a geometry smaller than the
    // minimum the window asks leaves the window maximised. Only for a
    // geometry kept that the window had, at least as large as its minimum
    // was then.
    void refuseRestoresBelowTheMinimum() { m_refusesBelowTheMinimum = true; }

    // The writer restores the maximised window through the window manager;
    // whether it took the restore. What the writer does right after, before
    // the program takes in the restore, is done between the two.
    [[nodiscard]] bool restore(std::function<void()> beforeTheProgramTakesItIn = {})
    {
        const QSize minimum = m_window.minimumSize();
        if (m_refusesBelowTheMinimum && (m_kept.width() < minimum.width() || m_kept.height() < minimum.height()))
            return false;
        m_beforeTheProgramTakesItIn = std::move(beforeTheProgramTakesItIn);
        m_writerRestoring = true;
        m_window.showNormal();
        m_writerRestoring = false;
        return true;
    }

    // Whether the window has had the last step of a restore since, and its
    // state.
    bool gaveItBack() const { return m_gaveItBack && !m_heldState; }

    // Whether every maximise again the program asked for has had its last
    // step asked of the window system.
    bool answered() const { return !m_maximiseAgainAsked; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_handle) {
            if (type == QEvent::WindowStateChange && event->spontaneous())
                return stateTold();
            return false;
        }
        if (type == QEvent::WindowStateChange && m_writerRestoring && !m_window.isMaximized() && !m_tellingTheState)
            return restored(static_cast<QWindowStateChangeEvent *>(event)->oldState());
        if (type == QEvent::Move || type == QEvent::Resize) {
            // Sent at once, rather than told by the window system: the
            // program's own geometry.
            if (!event->spontaneous() && m_countsMaximised)
                takeOutOfMaximised();
            if (m_inBetween && m_window.geometry() == *m_inBetween) {
                m_inBetween.reset();
                sizeARoundTripLater();
            }
            keepTrack();
        }
        return false;
    }

private:
    // This filter comes before the program's: a state held back reaches the
    // program once the geometry has come.
    bool restored(Qt::WindowStates before)
    {
        m_gaveItBack = false;
        m_inBetween.reset();
        m_given = QRect();
        // Either comes before the window system's own restore reaches the
        // window.
        if (m_order == Order::GeometryFirst) {
            m_heldState = before;
            give(m_kept);
            return true;
        }
        m_handle.setGeometry(QRect(m_kept.topLeft(), m_window.size() + kMaximisedInANormalFrame));
        m_inBetween = m_handle.geometry();
        writerActsBeforeTheProgramTakesItIn();
        return false;
    }

    // Once the window has the old place: the size, where the window is then.
    void sizeARoundTripLater()
    {
        // After this filter and the program's own have seen the place.
        QTimer::singleShot(m_heldUp.after, this, [this] {
            std::this_thread::sleep_for(m_heldUp.lasting);
            QTimer::singleShot(0, this, [this] { give(QRect(m_handle.geometry().topLeft(), m_kept.size())); });
        });
    }

    void give(const QRect &geometry)
    {
        m_handle.setGeometry(geometry);
        // As far as the window system lets it: the offscreen one keeps a
        // frame's width of the window below the screen's top.
        m_given = m_handle.geometry();
        keepTrack();
    }

    // The window may have the geometry given already: a maximised one as
    // large as its screen's free area.
    void keepTrack()
    {
        if (m_gaveItBack || m_given.isNull() || m_window.geometry() != m_given)
            return;
        m_gaveItBack = true;
        if (m_heldState)
            QTimer::singleShot(0, this, [this] { tellTheState(); });
    }

    void writerActsBeforeTheProgramTakesItIn()
    {
        if (const auto act = std::exchange(m_beforeTheProgramTakesItIn, nullptr))
            act();
    }

    void tellTheState()
    {
        writerActsBeforeTheProgramTakesItIn();
        QWindowStateChangeEvent told(*std::exchange(m_heldState, std::nullopt));
        m_tellingTheState = true;
        QCoreApplication::sendEvent(&m_window, &told);
        m_tellingTheState = false;
    }

    // A state set on the window: one the window system tells, or one asked
    // for by the program or by this stand-in.
    void stateSet(Qt::WindowState state)
    {
        if (std::exchange(m_stateTold, false) || m_asking)
            return;
        if (state != Qt::WindowMaximized) {
            m_leaveAsked = m_countsMaximised && !m_writerRestoring;
            m_countsMaximised = false;
            return;
        }
        m_countsMaximised = true;
        if (std::exchange(m_leaveAsked, false)) {
            m_maximiseAgainAsked = true;
            m_offscreenAnswers = 2;
        }
    }

    // The offscreen platform answers each of the program's two requests at
    // once, with the state asked for; this stand-in answers in its stead,
    // once both have come.
    bool stateTold()
    {
        if (m_offscreenAnswers == 0) {
            m_stateTold = true;
            return false;
        }
        if (--m_offscreenAnswers == 0)
            QTimer::singleShot(0, this, [this, answer = m_answer] { backToTheGeometryKept(answer); });
        return true;
    }

    void backToTheGeometryKept(int answer)
    {
        if (answer != m_answer)
            return;
        const QRect maximised = m_handle.geometry();
        ask(Qt::WindowNoState);
        m_handle.setGeometry(m_order == Order::StateFirst ? maximised : m_kept);
        onceTheNormalStateIsTold(answer);
    }

    // While the window is in the normal state it passes through, a desktop
    // panel takes its place again on the changed screen, and the free area
    // is told once more.
    void onceTheNormalStateIsTold(int answer)
    {
        QTimer::singleShot(0, this, [this, answer] {
            if (answer != m_answer)
                return;
            if (m_window.isMaximized()) {
                onceTheNormalStateIsTold(answer);
                return;
            }
            if (m_order == Order::StateFirst)
                m_handle.setGeometry(m_kept);
            QScreen &screen = *m_handle.screen();
            emit screen.availableGeometryChanged(screen.availableGeometry());
            QTimer::singleShot(0, this, [this, answer] { maximiseAgain(answer); });
        });
    }

    void maximiseAgain(int answer)
    {
        if (answer != m_answer)
            return;
        ask(Qt::WindowMaximized);
        m_maximiseAgainAsked = false;
    }

    // The request to leave the maximised state that Qt's X11 platform sends
    // with the geometry reaches the window manager after all that the
    // program asked before.
    void takeOutOfMaximised()
    {
        m_countsMaximised = false;
        ++m_answer;
        m_maximiseAgainAsked = false;
        QTimer::singleShot(0, this, [this] { ask(Qt::WindowNoState); });
    }

    void ask(Qt::WindowStates state)
    {
        m_asking = true;
        m_handle.setWindowStates(state);
        m_asking = false;
    }

    QWidget &m_window;
    QWindow &m_handle;
    const QRect m_kept;
    const Order m_order;
    const HeldUp m_heldUp;
    std::optional<QRect> m_inBetween;
    QRect m_given;
    bool m_gaveItBack = false;
    std::optional<Qt::WindowStates> m_heldState;
    bool m_tellingTheState = false;
    bool m_writerRestoring = false;
    bool m_refusesBelowTheMinimum = false;
    std::function<void()> m_beforeTheProgramTakesItIn;
    bool m_countsMaximised;
    bool m_leaveAsked = false;
    bool m_maximiseAgainAsked = false;
    int m_offscreenAnswers = 0;
    bool m_stateTold = false;
    bool m_asking = false;
    // Which of the program's maximise agains is being answered; one taken
    // out of the maximised state for good is answered no further.
    int m_answer = 0;
};

// Both orders in which window managers tell a restore, for tables of cases.
inline const struct {
    const char *what;
    GeometryKeepingWindowManager::Order order;
} kRestoreOrders[] = {
    {"state told first (openbox)", GeometryKeepingWindowManager::Order::StateFirst},
    {"geometry told first (xfwm4, icewm)", GeometryKeepingWindowManager::Order::GeometryFirst},
};
