/*
 * Paints a push button in a flat colour with a two-pixel bevel that sinks while it is held, a dark
 * outline, a centred one-line caption and a dotted focus frame. It re-emits clicked as Pressed,
 * passing itself. The colour setters store the colour and schedule a repaint.
 */
#include "platform/ui/DesktopBevelButton.h"

#include <QPainter>

namespace platform {

namespace {
constexpr int kBevelWidth = 2;
}

DesktopBevelButton::DesktopBevelButton(QWidget *parent) : QAbstractButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { emit Pressed(this); });
}

void DesktopBevelButton::SetBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void DesktopBevelButton::SetTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

QSize DesktopBevelButton::sizeHint() const
{
    const QSize caption = fontMetrics().size(Qt::TextSingleLine, text());
    // With kBevelWidth 2 this adds 20 pixels across and 12 down, so a 40×14 caption gives 60×26.
    return caption + QSize(4 * kBevelWidth + 12, 4 * kBevelWidth + 4);
}

void DesktopBevelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect face = rect();
    const bool sunken = isDown();
    painter.fillRect(face, m_backgroundColor);

    // Light comes from the top left; the lit and shaded edges swap while the
    // button is held down.
    const QColor lit = m_backgroundColor.lighter(150);
    const QColor shaded = m_backgroundColor.darker(160);
    const QColor topLeft = sunken ? shaded : lit;
    const QColor bottomRight = sunken ? lit : shaded;
    for (int i = 0; i < kBevelWidth; ++i) {
        const QRect edge = face.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(topLeft);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }
    // The outline is drawn after the bevel, so it covers the bevel's outermost pixels.
    painter.setPen(m_backgroundColor.darker(250));
    painter.drawRect(face.adjusted(0, 0, -1, -1));

    // A disabled button ignores the set text colour and uses the palette's disabled button text,
    // which the focus frame also takes.
    const QColor caption = isEnabled() ? m_textColor : palette().color(QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(caption);
    painter.setFont(font());
    painter.drawText(face.translated(sunken ? QPoint(1, 1) : QPoint()), Qt::AlignCenter | Qt::TextSingleLine, text());

    if (hasFocus()) {
        painter.setPen(QPen(caption, 1, Qt::DotLine));
        // At inset 3 the focus frame lies one pixel inside the bevel.
        const int inset = kBevelWidth + 1;
        painter.drawRect(face.adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

} // namespace platform
