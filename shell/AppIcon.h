#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

class QPainter;
class QRectF;

// The program's icon, a quill over a brook, drawn in code so that every size
// is sharp: windows and the desktop entry use the same picture.
class AppIcon {
public:
    // The icon, painted at whatever size is asked of it.
    static QIcon icon();

    // Paints the icon to fill the square rect.
    static void paint(QPainter &painter, const QRectF &rect);

    // The sizes the icon is shipped in for the desktop's icon theme.
    static QList<QSize> sizes();
};
