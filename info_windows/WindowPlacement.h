#pragma once

class QWidget;

// Window chores shared by the information windows.

// Places a window that has not been shown yet in the middle of its screen.
void CentreOnScreen(QWidget &window);

// Shows a window non-modally and brings it to the front, so that a request
// for a window that is already open (perhaps behind another) is seen.
void ShowInFront(QWidget &window);
