/*
 * Edits the sections list directly through the window's controls, in answer to its six buttons.
 * Insertion writes the title field's text into a row opened by shifting cell texts down. Moves
 * swap cell texts between two rows. Each change that goes through ends with UpdateButtonStates, so
 * the buttons follow the list. A missing list or title field makes the action do nothing.
 */
#include "workflow/SongMapEditor.h"

#include "main_window/winMain.h"
#include "platform/base/Text.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopTextField.h"
#include "platform/ui/MessageBox.h"
#include "workflow/ButtonStates.h"
#include "workflow/ControlHooks.h"

#include <algorithm>

namespace workflow {

namespace {

// The song map's columns: name, purpose, energy.
constexpr int kSectionColumns = 3;

// The selected row, or -1 after the message that asks the writer to select one.
int selectedRowOrAsk(const platform::DesktopListBox &list, const QString &message)
{
    const int selected = list.SelectedRowIndex();
    if (selected < 0)
        platform::MessageBox::show(message);
    return selected;
}

} // namespace

SongMapEditor::SongMapEditor(winMain &window, QObject *parent)
    : QObject(parent), m_window(window)
{
    hookPressed(window.btnMoveSectionUp(), this, [this] { MoveSectionUp(); });
    hookPressed(window.btnMoveSectionDown(), this, [this] { MoveSectionDown(); });
    hookPressed(window.btnAddSection(), this, [this] { AddManualSection(); });
    hookPressed(window.btnInsertSectionAbove(), this, [this] { InsertSectionAboveSelection(); });
    hookPressed(window.btnRemoveSection(), this, [this] { RemoveSection(); });
    hookPressed(window.btnClearSections(), this, [this] { ClearSections(); });
}

void SongMapEditor::AddManualSection()
{
    // One past the last row is in range for AddManualSectionAt, so the section lands at the end;
    // the index is widened to qint64 before one is added.
    if (auto *list = m_window.lstSections())
        AddManualSectionAt(qint64(list->LastRowIndex()) + 1);
}

void SongMapEditor::AddManualSectionAt(qint64 index)
{
    platform::DesktopListBox *list = m_window.lstSections();
    platform::DesktopTextField *titleField = m_window.txtCustomSection();
    if (!list || !titleField)
        return;

    const QString title = platform::trim(titleField->Text());
    if (title.isEmpty()) {
        platform::MessageBox::show(QStringLiteral("Type a section title to add."));
        return;
    }

    const int end = list->LastRowIndex() + 1;
    // Any index outside 0..end, including -1 when there is no selection, appends; end itself also
    // appends.
    const int target = index >= 0 && index <= end ? int(index) : end;

    // Append an empty row, move every row from the target on down by one,
    // then write the new section into the freed row.
    list->AddRow(QStringList(kSectionColumns, QString()));
    // Example: with three rows and target 1, the empty row becomes index 3. Rows 2 and 1 are
    // copied down into 3 and 2, and row 1 takes the title.
    for (int row = list->LastRowIndex(); row > target; --row) {
        for (int column = 0; column < kSectionColumns; ++column)
            list->SetCellTextAt(row, column, list->CellTextAt(row - 1, column));
    }
    list->SetCellTextAt(target, 0, title);
    // The purpose and energy copied from the shifted row are blanked, since a typed section has
    // neither.
    list->SetCellTextAt(target, 1, QString());
    list->SetCellTextAt(target, 2, QString());

    titleField->SetText(QString());
    list->SetSelectedRowIndex(target);
    UpdateButtonStates(m_window);
}

void SongMapEditor::InsertSectionAboveSelection()
{
    platform::DesktopListBox *list = m_window.lstSections();
    AddManualSectionAt(list ? list->SelectedRowIndex() : -1);
}

void SongMapEditor::RemoveSection()
{
    platform::DesktopListBox *list = m_window.lstSections();
    if (!list)
        return;
    const int selected = selectedRowOrAsk(*list, QStringLiteral("Select a section to remove."));
    if (selected < 0)
        return;
    list->RemoveRowAt(selected);
    UpdateButtonStates(m_window);
}

void SongMapEditor::MoveSelectedSection(qint64 offset)
{
    platform::DesktopListBox *list = m_window.lstSections();
    if (!list)
        return;
    const int selected = selectedRowOrAsk(*list, QStringLiteral("Select a section to move."));
    if (selected < 0)
        return;
    // Computed in 64 bits, then checked against both ends before it is narrowed to int.
    const qint64 target = selected + offset;
    if (target < 0 || target > list->LastRowIndex())
        return;

    const int other = int(target);
    // Column 0 is swapped even when the list reports no columns. All columns move together, so a
    // row's name, purpose and energy stay in one row.
    const int lastColumn = std::max(0, list->ColumnCount() - 1);
    for (int column = 0; column <= lastColumn; ++column) {
        const QString kept = list->CellTextAt(selected, column);
        list->SetCellTextAt(selected, column, list->CellTextAt(other, column));
        list->SetCellTextAt(other, column, kept);
    }
    list->SetSelectedRowIndex(other);
    UpdateButtonStates(m_window);
}

void SongMapEditor::MoveSectionUp()
{
    MoveSelectedSection(-1);
}

void SongMapEditor::MoveSectionDown()
{
    MoveSelectedSection(1);
}

void SongMapEditor::ClearSections()
{
    if (auto *list = m_window.lstSections())
        list->RemoveAllRows();
    // Clears the target section name as well, which the suggestion and variation headings read.
    m_window.setMTargetSectionName(QString());
    UpdateButtonStates(m_window);
}

} // namespace workflow
