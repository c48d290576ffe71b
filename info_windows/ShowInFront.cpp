/*
 * Shows the window first, then raises and activates it.
 */
#include "info_windows/ShowInFront.h"

#include <QWidget>

void showInFront(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
