/*
 * Tests how the song map's section list responds to adding, inserting, moving, removing and
 * clearing sections. Each case builds a fresh LyricWorkspace and seeds its rows and selection with
 * setSections. It then runs one Action, either a button press or a direct editor call, and
 * compares the rows, the selection and the message boxes. Tests that change the rows also check
 * that the buttons needing a section follow the new selection. The blank-title and clear tests
 * also check what must stay untouched.
 */
#include "LyricWorkspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Rows = QList<QStringList>;
using Action = std::function<void(LyricWorkspace &)>;

// Three rows of three cells. insertedAt takes them by value, so every case starts from the same
// plan.
const Rows kPlan{{"Verse", "sets the scene", "low"},
                 {"Chorus", "the hook", "high"},
                 {"Bridge", "the turn", "mid"}};

// Builds the expected rows: a copy of the input with a row at index whose first cell is the name
// and whose other two cells are empty. For example, insertedAt(kPlan, 1, "Pre  Chorus") gives
// Verse, Pre  Chorus, Chorus, Bridge.
Rows insertedAt(Rows rows, qsizetype index, const QString &name)
{
    rows.insert(index, {name, QString(), QString()});
    return rows;
}

// Holds a pointer to a winMain getter, so the button is looked up on the workspace's own window
// only when the action runs, and then clicked.
Action press(platform::DesktopCustomButton *(winMain::*button)() const)
{
    return [button](LyricWorkspace &w) { (w.window.*button)()->click(); };
}

// Calls the editor directly to reach indexes no button produces: negative ones, the row count
// itself, or 2^40.
Action addAt(qint64 index)
{
    return [index](LyricWorkspace &w) { w.editor.AddManualSectionAt(index); };
}

// After an edit the buttons that need a section follow the list's selection.
void expectButtonsFollowSelection(LyricWorkspace &w)
{
    const int selected = w.sections().SelectedRowIndex();
    const int last = w.sections().LastRowIndex();
    EXPECT_EQ(w.window.btnRemoveSection()->Enabled(), selected >= 0);
    EXPECT_EQ(w.window.btnMoveSectionUp()->Enabled(), selected > 0);
    // Down needs a row below the selection. With three rows last is 2, so selection 1 enables it,
    // while 2 or -1 do not.
    EXPECT_EQ(w.window.btnMoveSectionDown()->Enabled(), selected >= 0 && selected < last);
    EXPECT_EQ(w.window.btnInsertSection()->Enabled(), selected >= 0);
}

// rows and selected seed the list, title is typed into the custom-section box, act performs the
// add, and the expected fields are what must follow.
struct AddCase {
    const char *what;
    Rows rows;
    int selected;
    QString title;
    Action act;
    Rows expectedRows;
    int expectedSelection;
};

class AddSectionTest : public testing::TestWithParam<AddCase> {};

// Besides placing the row, every add must empty the title box and show no message box.
TEST_P(AddSectionTest, PutsTheTrimmedTitleInPlaceAndSelectsIt)
{
    const AddCase &c = GetParam();
    LyricWorkspace w;
    w.setSections(c.rows, c.selected);
    w.window.txtCustomSection()->SetText(c.title);

    c.act(w);

    EXPECT_EQ(w.sectionRows(), c.expectedRows);
    EXPECT_EQ(w.sections().SelectedRowIndex(), c.expectedSelection);
    EXPECT_EQ(w.window.txtCustomSection()->Text(), QString());
    EXPECT_TRUE(w.seams.messageBoxes.isEmpty());
    expectButtonsFollowSelection(w);
}

// Only the ends of the title are trimmed: "  Pre  Chorus \t" becomes "Pre  Chorus", keeping the
// inner double space. Insert puts the row above the selected one and appends when nothing is
// selected. Add always appends, whatever is selected. addAt(2) lands before the old last row,
// while -5, 3 and 2^40 all land at 3, the end. In each case the new row ends up selected.
INSTANTIATE_TEST_SUITE_P(
    Places, AddSectionTest,
    testing::Values(
        AddCase{"insert with middle row selected", kPlan, 1, "  Pre  Chorus \t",
                press(&winMain::btnInsertSectionAbove), insertedAt(kPlan, 1, "Pre  Chorus"), 1},
        AddCase{"insert with first row selected", kPlan, 0, "Intro",
                press(&winMain::btnInsertSectionAbove), insertedAt(kPlan, 0, "Intro"), 0},
        AddCase{"insert without selection appends", kPlan, -1, "Outro",
                press(&winMain::btnInsertSectionAbove), insertedAt(kPlan, 3, "Outro"), 3},
        AddCase{"add appends whatever is selected", kPlan, 0, "Outro",
                press(&winMain::btnAddSection), insertedAt(kPlan, 3, "Outro"), 3},
        AddCase{"add to empty map", {}, -1, " Intro ", press(&winMain::btnAddSection),
                {{"Intro", "", ""}}, 0},
        AddCase{"at last row", kPlan, -1, "Tag", addAt(2), insertedAt(kPlan, 2, "Tag"), 2},
        AddCase{"at negative index appends", kPlan, 1, "Tag", addAt(-5), insertedAt(kPlan, 3, "Tag"), 3},
        AddCase{"at row count appends", kPlan, 1, "Tag", addAt(3), insertedAt(kPlan, 3, "Tag"), 3},
        AddCase{"far beyond the end appends", kPlan, 1, "Tag", addAt(qint64(1) << 40),
                insertedAt(kPlan, 3, "Tag"), 3}),
    NameFromWhat());

// Both buttons are pressed with an empty title and with a whitespace-only one. Each press gives
// the same message, so two entries are expected. Rows, selection and the typed text must stay as
// they were.
TEST(AddSection, BlankTitleOnlyAsksForOne)
{
    for (const QString &title : {QString(), QStringLiteral("   \t ")}) {
        SCOPED_TRACE(title.toStdString());
        LyricWorkspace w;
        w.setSections(kPlan, 1);
        w.window.txtCustomSection()->SetText(title);

        w.window.btnAddSection()->click();
        w.window.btnInsertSectionAbove()->click();

        EXPECT_EQ(w.seams.messageBoxes,
                  QStringList(2, QStringLiteral("Type a section title to add.")));
        EXPECT_EQ(w.sectionRows(), kPlan);
        EXPECT_EQ(w.sections().SelectedRowIndex(), 1);
        EXPECT_EQ(w.window.txtCustomSection()->Text(), title);
    }
}

// The middle row has empty cells, so a move must carry empty cells along as well as filled ones.
const Rows kXYZ{{"X", "x purpose", "x energy"}, {"Y", "", ""}, {"Z", "z purpose", "z energy"}};

// selected seeds the list's selection over kXYZ. act is one move or remove, and the expected
// fields give the rows, the selection and the message boxes that must follow.
struct EditCase {
    const char *what;
    int selected;
    Action act;
    Rows expectedRows;
    std::optional<int> expectedSelection; // nullopt: left to the list
    QStringList expectedMessages;
};

class MoveRemoveTest : public testing::TestWithParam<EditCase> {};

// Every case starts from kXYZ. The button check runs only for cases whose rows changed; cases
// expected to leave kXYZ as it was skip it.
TEST_P(MoveRemoveTest, ChangesRowsAndSelection)
{
    const EditCase &c = GetParam();
    LyricWorkspace w;
    w.setSections(kXYZ, c.selected);

    c.act(w);

    EXPECT_EQ(w.sectionRows(), c.expectedRows);
    if (c.expectedSelection) {
        EXPECT_EQ(w.sections().SelectedRowIndex(), *c.expectedSelection);
    }
    EXPECT_EQ(w.seams.messageBoxes, c.expectedMessages);
    if (c.expectedRows != kXYZ)
        expectButtonsFollowSelection(w);
}

const QString kSelectToMove = QStringLiteral("Select a section to move.");
const QString kSelectToRemove = QStringLiteral("Select a section to remove.");

// A moved row stays selected: up from 1 ends at 0, and down from 1 ends at 2. Moves at either edge
// change nothing and show no message. Moves or removal without a selection each show a single
// message naming the missing selection. After a removal, the selection is left unchecked.
INSTANTIATE_TEST_SUITE_P(
    Commands, MoveRemoveTest,
    testing::Values(
        EditCase{"up takes all cells along", 1, press(&winMain::btnMoveSectionUp),
                 {kXYZ[1], kXYZ[0], kXYZ[2]}, 0, {}},
        EditCase{"down takes all cells along", 1, press(&winMain::btnMoveSectionDown),
                 {kXYZ[0], kXYZ[2], kXYZ[1]}, 2, {}},
        EditCase{"up on first row does nothing", 0, [](LyricWorkspace &w) { w.editor.MoveSectionUp(); },
                 kXYZ, 0, {}},
        EditCase{"down on last row does nothing", 2, [](LyricWorkspace &w) { w.editor.MoveSectionDown(); },
                 kXYZ, 2, {}},
        EditCase{"up without selection", -1, [](LyricWorkspace &w) { w.editor.MoveSectionUp(); },
                 kXYZ, -1, {kSelectToMove}},
        EditCase{"down without selection", -1, [](LyricWorkspace &w) { w.editor.MoveSectionDown(); },
                 kXYZ, -1, {kSelectToMove}},
        EditCase{"remove takes only the selected row", 1, press(&winMain::btnRemoveSection),
                 {kXYZ[0], kXYZ[2]}, std::nullopt, {}},
        EditCase{"remove without selection", -1, [](LyricWorkspace &w) { w.editor.RemoveSection(); },
                 kXYZ, -1, {kSelectToRemove}}),
    NameFromWhat());

// Clearing empties the rows and forgets the target section name. The suggestions, their heading
// and the lyrics are kept. With no rows left, the buttons needing a selection must be disabled
// while Add stays enabled.
TEST(ClearSections, EmptiesTheMapAndForgetsTheTargetedSectionOnly)
{
    LyricWorkspace w;
    w.setSections(kPlan, 1);
    w.setSuggestions({"a line"}, 0);
    w.window.lblSuggestionsHeading()->SetText("Lines for Chorus");
    w.window.setMTargetSectionName("Chorus");
    w.lyrics().SetText("kept");

    w.window.btnClearSections()->click();

    EXPECT_TRUE(w.sectionRows().isEmpty());
    EXPECT_EQ(w.window.mTargetSectionName(), QString());
    EXPECT_EQ(w.suggestions().rowCount(), 1);
    EXPECT_EQ(w.window.lblSuggestionsHeading()->Text(), "Lines for Chorus");
    EXPECT_EQ(w.lyrics().Text(), "kept");
    expectButtonsFollowSelection(w);
    EXPECT_TRUE(w.window.btnAddSection()->Enabled());

    // Clearing an empty map still forgets the section and asks nothing.
    w.window.setMTargetSectionName("Verse");
    w.window.btnClearSections()->click();
    EXPECT_EQ(w.window.mTargetSectionName(), QString());
    EXPECT_TRUE(w.seams.messageBoxes.isEmpty());
}

} // namespace
