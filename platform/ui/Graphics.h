#pragma once

#include <QColor>
#include <QPainter>
#include <QSizeF>

namespace platform {

// A drawing surface covering exactly one cell of an owner-drawn control: the
// origin is the cell's top-left corner and Width()/Height() are the cell's.
// Handlers fill it; the control draws its own text on it afterwards, in bold
// when a handler has switched the surface to bold.
class Graphics {
public:
    Graphics(QPainter &painter, const QSizeF &size);

    bool Bold() const { return m_bold; }
    void SetBold(bool bold);

    QColor DrawingColor() const { return m_drawingColor; }
    void SetDrawingColor(const QColor &color) { m_drawingColor = color; }

    double Width() const { return m_size.width(); }
    double Height() const { return m_size.height(); }

    // Fills the rectangle, in surface coordinates, with the drawing colour.
    void FillRectangle(double x, double y, double width, double height);

private:
    QPainter &m_painter;
    QSizeF m_size;
    QColor m_drawingColor = Qt::black;
    bool m_bold = false;
};

} // namespace platform
