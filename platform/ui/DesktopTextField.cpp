#include "platform/ui/DesktopTextField.h"

#include "platform/ui/Appearance.h"

namespace platform {

DesktopTextField::DesktopTextField(QWidget *parent)
    : QLineEdit(parent)
{
}

void DesktopTextField::SetTextColor(const QColor &color)
{
    setPaletteColor(*this, QPalette::Text, color);
}

void DesktopTextField::SetBackgroundColor(const QColor &color)
{
    setPaletteColor(*this, QPalette::Base, color);
}

} // namespace platform
