#include "platform/ui/DesktopCustomButton.h"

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
        painter.setPen(QPen(isEnabled() ? m_style.borderColor : m_style.disabledBorderColor, 1.0));
        painter.drawPath(shape);
    }

    painter.setPen(isEnabled() ? m_style.textColor : m_style.disabledTextColor);
    painter.setFont(captionFont());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

QFont DesktopCustomButton::captionFont() const
{
    // A caption wider than the face is drawn smaller rather than cut off.
    QFont caption = font();
    const int available = width() - 2 * kCaptionMargin;
    const int needed = QFontMetrics(caption).horizontalAdvance(text());
    if (needed > available && needed > 0 && caption.pointSizeF() > 0) {
        const double fitted = caption.pointSizeF() * available / needed;
        caption.setPointSizeF(std::max(kSmallestCaptionPointSize, fitted));
    }
    return caption;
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
