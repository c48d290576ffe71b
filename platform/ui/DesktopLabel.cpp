/*
 * Sets up a label that takes no focus and allows no text interaction, aligned left and vertically
 * centred; its text colour is set through the palette's WindowText role.
 */
#include "platform/ui/DesktopLabel.h"

#include "platform/ui/Appearance.h"

namespace platform {

DesktopLabel::DesktopLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
}

void DesktopLabel::SetTextColor(const QColor &color)
{
    setPaletteColor(*this, QPalette::WindowText, color);
}

} // namespace platform
