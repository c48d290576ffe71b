/*
 * Checks which command buttons of the fixture's window are enabled for a given mix of section
 * rows, suggestions, a lyrics selection and the busy flag. Each parameter case fills the lists and
 * the lyrics, runs workflow::UpdateButtonStates once, and compares the sorted names of every
 * enabled DesktopCustomButton with kAlwaysWhenIdle plus the case's extras, or with nothing when
 * busy. A second test moves the lyrics' text cursor itself, without calling UpdateButtonStates, to
 * show that a selection change alone toggles the word tools.
 */
#include "WorkflowFixture.h"

#include "platform/ui/DesktopCustomButton.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/ButtonStates.h"

#include <QTextCursor>

namespace {

using platform::DesktopCustomButton;

// Enabled in every idle case whatever is selected, so each case lists only what its selections
// add.
const QStringList kAlwaysWhenIdle{"btnOutline",    "btnInsertSectionAbove", "btnClearSuggestions",
                                  "btnAddSection", "btnClearSections",      "btnCopyLyrics",
                                  "btnSaveLyricsToFile"};

struct StateCase {
    const char *what;
    int sectionRows;
    int selectedSection;
    QStringList suggestions;
    int selectedSuggestion;
    QString selectedLyrics; // selected in the lyrics area "Neon rain"
    bool busy;
    QStringList enabledBeyondIdle; // with kAlwaysWhenIdle; busy cases list nothing
};

class ButtonStatesTest : public WorkflowTest, public testing::WithParamInterface<StateCase> {
protected:
    QStringList enabledButtons()
    {
        QStringList enabled;
        for (DesktopCustomButton *button : window.findChildren<DesktopCustomButton *>()) {
            if (button->Enabled())
                enabled << button->objectName();
        }
        // Sorted, like the expectation, so the comparison does not depend on the order
        // findChildren gives.
        enabled.sort();
        return enabled;
    }
};

TEST_P(ButtonStatesTest, EnablesExactlyTheButtonsWhoseConditionHolds)
{
    const StateCase &c = GetParam();
    for (int row = 0; row < c.sectionRows; ++row)
        window.lstSections()->AddRow({QStringLiteral("Section %1").arg(row), "", ""});
    window.lstSections()->SetSelectedRowIndex(c.selectedSection);
    for (const QString &suggestion : c.suggestions)
        window.lstSuggestions()->AddRow({suggestion});
    window.lstSuggestions()->SetSelectedRowIndex(c.selectedSuggestion);
    window.txtLyrics()->SetText(QStringLiteral("Neon rain"));
    if (!c.selectedLyrics.isEmpty()) {
        window.txtLyrics()->SetSelectionStart(0);
        // Only the length of selectedLyrics counts: "Neon" selects characters 0 to 3 of "Neon
        // rain".
        window.txtLyrics()->SetSelectionLength(int(c.selectedLyrics.size()));
    }
    window.setMIsBusy(c.busy);

    workflow::UpdateButtonStates(window);

    // Busy clears everything: the busy case expects no button even with a section, a suggestion
    // and a word selected.
    QStringList expected = c.busy ? QStringList{} : kAlwaysWhenIdle + c.enabledBeyondIdle;
    expected.sort();
    EXPECT_EQ(enabledButtons(), expected);
}

// Move buttons follow the position: the first of three sections gets only Down, the last only Up,
// the middle both. A suggestion of "..." gets no Thesaurus or Rhymes, as it holds no word.
INSTANTIATE_TEST_SUITE_P(
    States, ButtonStatesTest,
    testing::Values(
        StateCase{"idle and empty", 0, -1, {}, -1, "", false, {}},
        StateCase{"busy with everything selected", 3, 1, {"Echo"}, 0, "Neon", true, {}},
        StateCase{"one section selected", 1, 0, {}, -1, "", false,
                  {"btnGetLines", "btnInsertSection", "btnRemoveSection"}},
        StateCase{"first of three sections", 3, 0, {}, -1, "", false,
                  {"btnGetLines", "btnInsertSection", "btnRemoveSection", "btnMoveSectionDown"}},
        StateCase{"middle of three sections", 3, 1, {}, -1, "", false,
                  {"btnGetLines", "btnInsertSection", "btnRemoveSection", "btnMoveSectionUp",
                   "btnMoveSectionDown"}},
        StateCase{"last of three sections", 3, 2, {}, -1, "", false,
                  {"btnGetLines", "btnInsertSection", "btnRemoveSection", "btnMoveSectionUp"}},
        StateCase{"sections without a selection", 3, -1, {}, -1, "", false, {}},
        StateCase{"suggestions without a selection", 0, -1, {"Echo", "Glow"}, -1, "", false, {"btnAcceptAll"}},
        StateCase{"a selected suggestion is a word", 0, -1, {"Echo"}, 0, "", false,
                  {"btnAcceptAll", "btnVariation", "btnAcceptLine", "btnThesaurus", "btnRhymes"}},
        StateCase{"a selected suggestion without a word", 0, -1, {"..."}, 0, "", false,
                  {"btnAcceptAll", "btnVariation", "btnAcceptLine"}},
        StateCase{"a word selected in the lyrics", 0, -1, {}, -1, "Neon", false, {"btnThesaurus", "btnRhymes"}}),
    NameFromWhat());

using LyricsSelectionTest = WorkflowTest;

TEST_F(LyricsSelectionTest, SelectingAWordInTheLyricsTogglesTheWordTools)
{
    platform::DesktopTextArea &lyrics = *window.txtLyrics();
    lyrics.SetText(QStringLiteral("Neon rain"));
    ASSERT_FALSE(window.btnThesaurus()->Enabled());

    QTextCursor cursor = lyrics.textCursor();
    cursor.setPosition(0);
    // KeepAnchor from 0 to the end of the word selects "Neon".
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    lyrics.setTextCursor(cursor);
    EXPECT_TRUE(window.btnThesaurus()->Enabled());
    EXPECT_TRUE(window.btnRhymes()->Enabled());

    // Collapsing the selection at the end leaves no word, so both tools turn off again.
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    lyrics.setTextCursor(cursor);
    EXPECT_FALSE(window.btnThesaurus()->Enabled());
    EXPECT_FALSE(window.btnRhymes()->Enabled());
}

} // namespace
