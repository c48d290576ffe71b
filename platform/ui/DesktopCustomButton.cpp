#include "platform/ui/DesktopCustomButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

namespace {

constexpr int kCaptionMargin = 4;
constexpr double kSmallestCaptionPointSize = 6.0;

} // namespace

DesktopCustomButton::DesktopCustomButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (isEnabled())
            emit Pressed(this);
    });
}

void DesktopCustomButton::SetStyle(const ButtonStyle &style)
{
    m_style = style;
    update();
}

void DesktopCustomButton::SetAcceptFocus(bool accept)
{
    setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

QSize DesktopCustomButton::sizeHint() const
{
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    return {textSize.width() + 4 * kCaptionMargin, textSize.height() + 2 * kCaptionMargin};
}

QColor DesktopCustomButton::faceColor() const
{
    if (!isEnabled())
        return m_style.disabledButtonColor;
    if (isDown())
        return m_style.buttonDownColor;
    if (m_hovered && m_style.hasHoverColor)
        return m_style.buttonHoverColor;
    return m_style.buttonColor;
}

void DesktopCustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // A one-pixel border drawn on the half-pixel grid stays crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_style.arcSize / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);

    painter.fillPath(shape, faceColor());
    if (m_style.hasBorder) {
        // The border as the band half a pixel either side of the outline:
        // filled, it costs a fraction of a stroked outline.
        const double outer = radius > 0 ? radius + 0.5 : 0;
        const double inner = std::max(radius - 0.5, 0.0);
        QPainterPath band;
        band.addRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), outer, outer);
        band.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
        painter.fillPath(band, isEnabled() ? m_style.borderColor : m_style.disabledBorderColor);
    }

    painter.setPen(isEnabled() ? m_style.textColor : m_style.disabledTextColor);
    drawCaption(painter);
}

void DesktopCustomButton::drawCaption(QPainter &painter) const
{
    const double scale = captionScale();
    if (scale == 1.0) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    // Scaled about the face's centre, so the caption stays centred.
    painter.translate(QRectF(rect()).center());
    painter.scale(scale, scale);
    const QSizeF room = QSizeF(size()) / scale;
    painter.drawText(QRectF(QPointF(-room.width() / 2, -room.height() / 2), room),
                     Qt::AlignCenter | Qt::TextSingleLine, text());
}

double DesktopCustomButton::captionScale() const
{
    // A caption wider than the face is drawn smaller rather than cut off, by
    // scaling the painter: a smaller point size would load another face of
    // the font, which costs more than the few words it draws.
    const double pointSize = font().pointSizeF();
    const double available = width() - 2 * kCaptionMargin;
    const double needed = QFontMetricsF(font()).horizontalAdvance(text());
    if (needed <= available || pointSize <= 0)
        return 1.0;
    return std::max(kSmallestCaptionPointSize / pointSize, available / needed);
}

void DesktopCustomButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DesktopCustomButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace platform
