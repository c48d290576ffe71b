/*
 * Paints a rectangle over the whole widget, filled with the brush colour, with an optional pen
 * border and optionally rounded corners; each setter stores its value and schedules a repaint.
 */
#include "platform/ui/DesktopRectangle.h"

#include <QPainter>

namespace platform {

DesktopRectangle::DesktopRectangle(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void DesktopRectangle::SetFillColor(const QColor &color)
{
    m_fillColor = color;
    update();
}

void DesktopRectangle::SetBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void DesktopRectangle::SetBorderThickness(double thickness)
{
    m_borderThickness = thickness;
    update();
}

void DesktopRectangle::SetCornerSize(double size)
{
    m_cornerSize = size;
    update();
}

void DesktopRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Antialiasing is turned on only for rounded corners, so square edges stay on whole pixels.
    if (m_cornerSize > 0)
        painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so an inset of half the thickness keeps the whole stroke
    // inside the widget; a thickness of 2 insets the frame by 1 on each side.
    const double inset = m_borderThickness / 2.0;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(m_borderThickness > 0 ? QPen(m_borderColor, m_borderThickness) : QPen(Qt::NoPen));
    painter.setBrush(m_fillColor);
    // The corner size is halved to give the radius; 0 gives square corners.
    painter.drawRoundedRect(frame, m_cornerSize / 2.0, m_cornerSize / 2.0);
}

} // namespace platform
