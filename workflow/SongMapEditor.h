#pragma once

#include <QObject>

class winMain;

namespace workflow {

// Editing the song map by hand: the writer adds, inserts, moves, removes and
// clears sections with the six buttons under the sections list. A typed
// section is a row like any other: its name, an empty purpose and energy.
class SongMapEditor : public QObject {
    Q_OBJECT

public:
    // Hooks the Pressed events of the six editing buttons.
    explicit SongMapEditor(winMain &window, QObject *parent = nullptr);

    // Appends the typed section as the new last row.
    void AddManualSection();
    // Inserts the typed section at the row index; a negative index or one
    // beyond the last row appends it. The new row is selected and the title
    // field emptied; a blank title only shows a message.
    void AddManualSectionAt(qint64 index);
    // Puts the typed section in the place of the selected row (or at the end
    // without a selection).
    void InsertSectionAboveSelection();
    // Removes the selected row without asking.
    void RemoveSection();
    // Exchanges the selected row with the row offset rows away and selects
    // it there; a move past either end does nothing.
    void MoveSelectedSection(qint64 offset);
    void MoveSectionUp();
    void MoveSectionDown();
    // Removes every section and forgets the section of the last lines request.
    void ClearSections();

private:
    winMain &m_window;
};

} // namespace workflow
