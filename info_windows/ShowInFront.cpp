#include "info_windows/ShowInFront.h"

#include <QWidget>

void ShowInFront(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
