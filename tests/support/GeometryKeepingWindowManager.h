#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

// Stands in for a window manager that gives a window coming back from
// maximised the geometry it kept, whatever the program asked for meanwhile.
// Window managers tell the window its new state and that geometry in either
// order: xfwm4 and icewm the geometry first; openbox in steps, the state,
// then the old place at the maximised size, then the size a round trip
// later, where the window is by then. The program may be held up between
// those two steps, as by a long paint on a busy machine, and take in the
// size only after that.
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
        , m_kept(kept)
        , m_order(order)
        , m_heldUp(heldUp)
    {
        window.installEventFilter(this);
    }

    // Whether the window has had the last step since, and its state.
    bool gaveItBack() const { return m_gaveItBack && !m_heldState; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowStateChange && !m_window.isMaximized() && !m_tellingTheState)
            return restored(static_cast<QWindowStateChangeEvent *>(event)->oldState());
        if (type == QEvent::Move || type == QEvent::Resize) {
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
        m_window.windowHandle()->setGeometry(QRect(m_kept.topLeft(), m_window.size() + kMaximisedInANormalFrame));
        m_inBetween = m_window.windowHandle()->geometry();
        return false;
    }

    // Once the window has the old place: the size, where the window is then.
    void sizeARoundTripLater()
    {
        // After this filter and the program's own have seen the place.
        QTimer::singleShot(m_heldUp.after, this, [this] {
            std::this_thread::sleep_for(m_heldUp.lasting);
            QTimer::singleShot(0, this, [this] {
                give(QRect(m_window.windowHandle()->geometry().topLeft(), m_kept.size()));
            });
        });
    }

    void give(const QRect &geometry)
    {
        m_window.windowHandle()->setGeometry(geometry);
        // As far as the window system lets it: the offscreen one keeps a
        // frame's width of the window below the screen's top.
        m_given = m_window.windowHandle()->geometry();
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

    void tellTheState()
    {
        QWindowStateChangeEvent told(*std::exchange(m_heldState, std::nullopt));
        m_tellingTheState = true;
        QCoreApplication::sendEvent(&m_window, &told);
        m_tellingTheState = false;
    }

    QWidget &m_window;
    const QRect m_kept;
    const Order m_order;
    const HeldUp m_heldUp;
    std::optional<QRect> m_inBetween;
    QRect m_given;
    bool m_gaveItBack = false;
    std::optional<Qt::WindowStates> m_heldState;
    bool m_tellingTheState = false;
};
