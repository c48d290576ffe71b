#pragma once

#include <QList>
#include <QSize>

class QPainter;
class QRectF;

// The program's icon, a quill over a brook, drawn in code so that every size
// is sharp. The build draws it at each shipped size (generators/), and the
// program and the desktop entry use those pictures.
class AppIconArtwork {
public:
    // Paints the icon to fill the square rect.
    static void paint(QPainter &painter, const QRectF &rect);

    // The sizes the icon is shipped in.
    static QList<QSize> sizes();
};
