#pragma once

class QWidget;

// Shows a window non-modally and brings it to the front, so that a request
// for a window that is already open (perhaps behind another) is seen.
void showInFront(QWidget &window);
