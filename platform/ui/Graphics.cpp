/*
 * Wraps a QPainter for one cell and remembers the bold state and the fill colour; SetBold also
 * changes the painter's font, so text drawn later follows it.
 */
#include "platform/ui/Graphics.h"

namespace platform {

Graphics::Graphics(QPainter &painter, const QSizeF &size)
    : m_painter(painter), m_size(size), m_bold(painter.font().bold())
{
}

void Graphics::SetBold(bool bold)
{
    m_bold = bold;
    QFont font = m_painter.font();
    font.setBold(bold);
    m_painter.setFont(font);
}

void Graphics::FillRectangle(double x, double y, double width, double height)
{
    m_painter.fillRect(QRectF(x, y, width, height), m_drawingColor);
}

} // namespace platform
