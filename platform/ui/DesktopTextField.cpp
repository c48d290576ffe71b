#include "platform/ui/DesktopTextField.h"

#include "platform/ui/Appearance.h"

#include <limits>

namespace platform {

DesktopTextField::DesktopTextField(QWidget *parent)
    : QLineEdit(parent)
{
    // A field takes text of any length; QLineEdit would cut a longer paste at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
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
