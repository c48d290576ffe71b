#include "platform/screen/PointerDrag.h"

#include "platform/screen/PointerButtons.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

namespace platform {

PointerDrag::PointerDrag(const QWindow &window)
    : m_window(window)
{
}

void PointerDrag::startHere()
{
    // Asked of the window system, as the buttons are: a window manager's
    // drag of the frame never reaches the program as mouse events.
    m_start = QCursor::pos();
}

bool PointerDrag::dragging() const
{
    return mouseButtonHeld(m_window)
           && (QCursor::pos() - m_start).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance();
}

} // namespace platform
