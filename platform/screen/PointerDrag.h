#pragma once

#include <QPoint>

class QWindow;

namespace platform {

// Tells a drag of the writer's from a moment on: a mouse button held and the
// pointer taken past the drag distance from where it was at that moment. A
// window manager's own moves come with the pointer where it was, whether a
// button is held or not: a double click that acts on the press holds one,
// still.
class PointerDrag {
public:
    explicit PointerDrag(const QWindow &window);

    // Counts from where the pointer is now.
    void startHere();
    bool dragging() const;

private:
    const QWindow &m_window;
    QPoint m_start;
};

} // namespace platform
