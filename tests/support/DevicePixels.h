#pragma once

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

// The frame the offscreen platform draws, in device pixels on each side.
constexpr int kOffscreenFrame = 2;

// The primary test screen's size in device pixels, which the name of a
// scaled one starts with ("1366x768@125%").
inline QSize screenInDevicePixels()
{
    const QScreen &screen = *QGuiApplication::primaryScreen();
    if (screen.devicePixelRatio() == 1.0)
        return screen.size();
    const QStringList size = screen.name().section(u'@', 0, 0).split(u'x');
    return QSize(size.at(0).toInt(), size.at(1).toInt());
}

// The window's own area in device pixels, as Qt gives it to the window
// system, framed by the offscreen platform.
inline QRect offscreenFrameInDevicePixels(const QWidget &window)
{
    const qreal r = window.devicePixelRatio();
    const QRect own = window.geometry();
    const QRect device(qRound(own.x() * r), qRound(own.y() * r), qRound(own.width() * r), qRound(own.height() * r));
    const int f = kOffscreenFrame;
    return device.marginsAdded(QMargins(f, f, f, f));
}

// The size the offscreen platform gives a maximised window: its screen's,
// less the frame it draws, if any, taken from device pixels at the window's
// scale.
inline QSize offscreenMaximisedSize(const QWidget &window)
{
    const qreal r = window.devicePixelRatio();
    const int frame = window.frameGeometry() == window.geometry() ? 0 : kOffscreenFrame;
    const QSize device = screenInDevicePixels() - 2 * QSize(frame, frame);
    return QSize(qRound(device.width() / r), qRound(device.height() / r));
}
