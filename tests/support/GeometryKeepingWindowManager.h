#pragma once

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Stands in for a window manager that gives a window coming back from
// maximised the geometry it kept, once it has told the window that it is no
// longer maximised and whatever the program asked for meanwhile (openbox).
class GeometryKeepingWindowManager : public QObject {
public:
    GeometryKeepingWindowManager(QWidget &window, const QRect &kept)
        : m_window(window)
        , m_kept(kept)
    {
        window.installEventFilter(this);
    }

    // Whether the window has had the kept geometry since.
    bool gaveItBack() const { return m_gaveItBack; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && !m_window.isMaximized())
            QTimer::singleShot(0, this, [this] { m_window.windowHandle()->setGeometry(m_kept); });
        if (event->type() == QEvent::Move && m_window.geometry() == m_kept)
            m_gaveItBack = true;
        return false;
    }

private:
    QWidget &m_window;
    const QRect m_kept;
    bool m_gaveItBack = false;
};
