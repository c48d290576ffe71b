/*
 * Derives each workflow button's enabled state from the busy flag and the two lists' selections.
 * SetBusyState stores the flag and the status text and then recomputes, so each busy change also
 * refreshes the buttons. Missing widgets are tolerated: a missing list counts as having no rows or
 * selection, and a missing button is skipped.
 */
#include "workflow/ButtonStates.h"

#include "main_window/winMain.h"
#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopLabel.h"
#include "platform/ui/DesktopListBox.h"
#include "workflow/SelectionReaders.h"

#include <utility>

namespace workflow {

void UpdateButtonStates(winMain &window)
{
    const bool idle = !window.mIsBusy();

    // Without a section list these stay at -1 and false, which disables every button that needs a
    // section.
    int selectedSection = -1;
    bool sectionSelected = false;
    if (const platform::DesktopListBox *sections = window.lstSections()) {
        selectedSection = sections->SelectedRowIndex();
        // A selected index alone is not enough; the list must also hold at least one row.
        sectionSelected = selectedSection >= 0 && sections->LastRowIndex() >= 0;
    }

    bool hasSuggestions = false;
    bool suggestionSelected = false;
    if (const platform::DesktopListBox *suggestions = window.lstSuggestions()) {
        hasSuggestions = suggestions->LastRowIndex() >= 0;
        suggestionSelected = hasSuggestions && suggestions->SelectedRowIndex() >= 0;
    }

    // Reading the word normalises the selection, so it is skipped while busy.
    const bool wordAvailable = idle && !SelectedWordForTools(window).isEmpty();
    const bool aboveFirst = sectionSelected && selectedSection > 0;
    // lstSections() is dereferenced only when sectionSelected is true, and that needs the list to
    // exist. With three rows and row 2 selected, last is 2, so moving down is off.
    const bool belowLast = sectionSelected && selectedSection < window.lstSections()->LastRowIndex();

    // Insert-above and Add need only idleness, since insert without a selection appends. Get
    // Lines, Insert and Remove need a selected section.
    const std::pair<platform::DesktopCustomButton *, bool> states[] = {
        {window.btnOutline(), idle},
        {window.btnGetLines(), idle && sectionSelected},
        {window.btnVariation(), idle && suggestionSelected},
        {window.btnAcceptLine(), idle && suggestionSelected},
        {window.btnInsertSection(), idle && sectionSelected},
        {window.btnInsertSectionAbove(), idle},
        {window.btnMoveSectionUp(), idle && aboveFirst},
        {window.btnMoveSectionDown(), idle && belowLast},
        {window.btnAcceptAll(), idle && hasSuggestions},
        {window.btnThesaurus(), wordAvailable},
        {window.btnRhymes(), wordAvailable},
        {window.btnClearSuggestions(), idle},
        {window.btnAddSection(), idle},
        {window.btnRemoveSection(), idle && sectionSelected},
        {window.btnClearSections(), idle},
        {window.btnCopyLyrics(), idle},
        {window.btnSaveLyricsToFile(), idle},
    };
    // A button the window does not have comes back null and is skipped.
    for (const auto &[button, enabled] : states) {
        if (button)
            button->SetEnabled(enabled);
    }
}

void SetBusyState(winMain &window, bool busy, const QString &status)
{
    window.setMIsBusy(busy);
    if (platform::DesktopLabel *label = window.lblStatus())
        label->SetText(status);
    // Runs after the flag is stored, so idle is computed from the new busy state.
    UpdateButtonStates(window);
}

} // namespace workflow
