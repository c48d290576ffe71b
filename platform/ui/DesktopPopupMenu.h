#pragma once

#include <QComboBox>
#include <QString>

#include <optional>

namespace platform {

// A pop-up menu of text rows. It shows no selection (index -1) until a row
// is chosen, also after rows are added; asking for a row that does not exist
// means no selection and never throws.
class DesktopPopupMenu : public QComboBox {
    Q_OBJECT

public:
    explicit DesktopPopupMenu(QWidget *parent = nullptr);

    void AddRow(const QString &text);
    void RemoveAllRows();
    int rowCount() const { return count(); }
    int LastRowIndex() const { return count() - 1; }
    QString rowTextAt(int row) const { return itemText(row); }

    int SelectedRowIndex() const { return currentIndex(); }
    void SetSelectedRowIndex(int row);
    // The selected row's text; nothing when no row is selected.
    std::optional<QString> SelectedRowValue() const;
};

} // namespace platform
