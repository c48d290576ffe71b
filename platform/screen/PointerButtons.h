#pragma once

class QWindow;

namespace platform {

// Whether a mouse button is held down now, as the window system tells it. A
// window manager's drag of a window's frame never reaches the program as
// mouse events, so X11 itself is asked; on other platforms what Qt has seen
// of the buttons is the answer.
bool mouseButtonHeld(const QWindow &window);

} // namespace platform
