/*
 * Centres a window in its screen's available area, which leaves out taskbars and panels, and
 * brings a window forward by show, raise and activate.
 */
#include "info_windows/WindowPlacement.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           screen->availableGeometry()));
}

void ShowInFront(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}
