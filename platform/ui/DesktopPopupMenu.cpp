#include "platform/ui/DesktopPopupMenu.h"

namespace platform {

DesktopPopupMenu::DesktopPopupMenu(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

void DesktopPopupMenu::AddRow(const QString &text)
{
    // QComboBox selects the first row added to an empty list; a pop-up keeps
    // whatever selection it had.
    const int selected = currentIndex();
    addItem(text);
    setCurrentIndex(selected);
}

void DesktopPopupMenu::RemoveAllRows()
{
    clear();
}

void DesktopPopupMenu::SetSelectedRowIndex(int row)
{
    setCurrentIndex(row >= 0 && row < count() ? row : -1);
}

std::optional<QString> DesktopPopupMenu::SelectedRowValue() const
{
    if (currentIndex() < 0)
        return std::nullopt;
    return currentText();
}

} // namespace platform
