#pragma once

#include "platform/screen/WindowPlacement.h"

#include <QSize>
#include <QWidget>

// How much the frame a window is placed with adds to its size: the frame
// the window system reports or, until it tells one, the room the window
// leaves for a frame.
inline QSize placedFrameSize(const QWidget &window)
{
    const QSize reported = window.frameGeometry().size() - window.size();
    if (!reported.isNull())
        return reported;
    const QMargins assumed = platform::kFrameWhileUnknown;
    return QSize(assumed.left() + assumed.right(), assumed.top() + assumed.bottom());
}
