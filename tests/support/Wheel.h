#pragma once

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

// Wheel notches as the window system sends them to whatever lies under the
// pointer at that point of the window: down for positive counts, all at the
// window system's time given, in milliseconds.
inline void turnWheel(QWidget &window, QPoint at, int notches, quint64 time = 0)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        QWidget *hit = window.childAt(at);
        if (!hit)
            hit = &window;
        const QPoint local = hit->mapFrom(&window, at);
        QWheelEvent wheel(local, hit->mapToGlobal(local), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(time);
        // Only a spontaneous event is passed on to the parent that takes it.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(hit, &wheel);
    }
}
