/*
 * Drives workflow::LyricsAssembly through a LyricWorkspace: single suggestions, a section tag or
 * all suggestions are appended to the lyrics area, either by clicking the window's buttons or by
 * calling the assembly directly. Case texts use "\n", which is turned into the platform line
 * ending for both the starting lyrics and the expected result. The table shows the rule the code
 * keeps: trailing whitespace of the lyrics is dropped and the trimmed line follows after one line
 * ending. Blank lines and missing selections change nothing, and a tag after existing text gets an
 * empty line before it. Later tests cover appends while busy, a whole layout, all-at-once against
 * one-by-one, and where the caret and scroll bar end.
 */
#include "LyricWorkspace.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Action = std::function<void(LyricWorkspace &)>;

struct AssemblyCase {
    const char *what;
    QString lyrics; // "\n" stands for the line ending here and below
    QStringList suggestions;
    int selectedSuggestion;
    int selectedSection; // of the plan "  Verse 1  ", "Chorus [x2]"
    Action act;
    QString expected;
};

// These click the window's buttons, so they go through the hooked controls; kDoubleClick calls the
// assembly's handler directly.
const Action kInsertLine = [](LyricWorkspace &w) { w.window.btnAcceptLine()->click(); };
const Action kInsertAll = [](LyricWorkspace &w) { w.window.btnAcceptAll()->click(); };
const Action kInsertTag = [](LyricWorkspace &w) { w.window.btnInsertSection()->click(); };
const Action kDoubleClick = [](LyricWorkspace &w) { w.assembly.SuggestionsDoublePressed(); };

// Appends the text as given, with no suggestion involved.
Action appendLine(const QString &line)
{
    return [line](LyricWorkspace &w) { w.assembly.AppendLineToLyrics(line); };
}

class LyricsAssemblyTest : public testing::TestWithParam<AssemblyCase> {};

TEST_P(LyricsAssemblyTest, AppendsAfterTheLastVisibleCharacter)
{
    const AssemblyCase &c = GetParam();
    LyricWorkspace w;
    w.setSections({{"  Verse 1  ", "", ""}, {"Chorus [x2]", "", ""}}, c.selectedSection);
    w.setSuggestions(c.suggestions, c.selectedSuggestion);
    w.lyrics().SetText(withLineEndings(c.lyrics));

    c.act(w);

    EXPECT_EQ(w.lyrics().Text(), withLineEndings(c.expected));
    // A pick never shows a box or moves either list's selection, whatever it appends.
    EXPECT_TRUE(w.seams.messageBoxes.isEmpty());
    EXPECT_EQ(w.suggestions().SelectedRowIndex(), c.selectedSuggestion);
    EXPECT_EQ(w.sections().SelectedRowIndex(), c.selectedSection);
}

// Example: "\n  First line \t\n\n  " plus "Neon rain" keeps the leading empty line and the indent.
// It drops the trailing tab, empty lines and spaces, and gives "\n  First line\nNeon rain".
INSTANTIATE_TEST_SUITE_P(
    Picks, LyricsAssemblyTest,
    testing::Values(
        AssemblyCase{"line into empty lyrics", "", {"  Neon rain  "}, 0, -1, kInsertLine, "Neon rain"},
        AssemblyCase{"line replaces whitespace only lyrics", " \t\n  \n", {"Neon rain"}, 0, -1,
                     kInsertLine, "Neon rain"},
        AssemblyCase{"line after padded lyrics keeps their start", "\n  First line \t\n\n  ",
                     {"Neon rain"}, 0, -1, kInsertLine, "\n  First line\nNeon rain"},
        AssemblyCase{"blank line changes nothing", "Kept \n", {}, -1, -1, appendLine(" \t "), "Kept \n"},
        AssemblyCase{"blank suggestion changes nothing", "Kept", {"   "}, 0, -1, kInsertLine, "Kept"},
        AssemblyCase{"no selected suggestion changes nothing", "Kept", {"a"}, -1, -1, kInsertLine, "Kept"},
        AssemblyCase{"tag after two line endings", "Line one  \n\n", {}, -1, 1, kInsertTag,
                     "Line one\n\n[Chorus [x2]]"},
        AssemblyCase{"tag into blank lyrics trims the name", "  \n", {}, -1, 0, kInsertTag, "[Verse 1]"},
        AssemblyCase{"tag without selected section", "Kept", {}, -1, -1, kInsertTag, "Kept"},
        AssemblyCase{"all skips blank rows and trims", "Intro \n", {"a", " ", " b "}, -1, -1, kInsertAll,
                     "Intro\na\nb"},
        AssemblyCase{"all into empty lyrics", "", {"a", " ", " b "}, 1, -1, kInsertAll, "a\nb"},
        AssemblyCase{"all over blank rows only", "Kept ", {" ", ""}, -1, -1, kInsertAll, "Kept "},
        AssemblyCase{"double click appends trimmed row", "Line\n\n", {"  Two spaces  "}, 0, -1,
                     kDoubleClick, "Line\nTwo spaces"},
        AssemblyCase{"double click without selection", "Line", {"a"}, -1, -1, kDoubleClick, "Line"}),
    NameFromWhat());

// The busy flag does not stop a double click: each of the two calls appends once, and the flag
// stays set.
TEST(LyricsAssembly, DoubleClickAppendsWhileARequestIsInFlight)
{
    LyricWorkspace w;
    w.window.setMIsBusy(true);
    w.setSuggestions({" Late line "}, 0);
    w.lyrics().SetText("Early line");

    w.assembly.SuggestionsDoublePressed();
    w.assembly.SuggestionsDoublePressed();

    EXPECT_EQ(w.lyrics().Text(), withLineEndings("Early line\nLate line\nLate line"));
    EXPECT_TRUE(w.window.mIsBusy());
}

// The first tag goes into empty lyrics with no line before it. Each later tag gets an empty line
// before it, even straight after another tag, while lines follow on the next line.
TEST(LyricsAssembly, TagsAndLinesLayOutSections)
{
    LyricWorkspace w;
    w.setSections({{"Verse 1", "", ""}, {"Chorus", "", ""}}, 0);
    w.setSuggestions({"first", "second", "third"}, 0);

    w.window.btnInsertSection()->click();
    w.window.btnAcceptLine()->click();
    w.suggestions().SetSelectedRowIndex(1);
    w.window.btnAcceptLine()->click();
    w.sections().SetSelectedRowIndex(1);
    w.window.btnInsertSection()->click();
    w.window.btnInsertSection()->click();
    w.suggestions().SetSelectedRowIndex(2);
    w.window.btnAcceptLine()->click();

    EXPECT_EQ(w.lyrics().Text(),
              withLineEndings("[Verse 1]\nfirst\nsecond\n\n[Chorus]\n\n[Chorus]\nthird"));
}

// Inserting all rows at once must read exactly like inserting them one by one.
TEST(LyricsAssembly, InsertAllEqualsOneByOne)
{
    const QStringList startingLyrics{"", " \n\t", "x", "x \n\n", "\n lead\nmid \t"};
    // Row sets hold blank rows, padded rows and a tab inside a row, which trimming must leave in
    // place.
    const QList<QStringList> rowSets{{" "}, {"a"}, {"", "a", "  ", " b ", "c\td", "\t"}};
    for (const QString &start : startingLyrics) {
        for (const QStringList &rows : rowSets) {
            SCOPED_TRACE(start.toStdString() + " + " + rows.join('|').toStdString());
            LyricWorkspace all;
            all.setSuggestions(rows);
            all.lyrics().SetText(start);
            all.assembly.AppendAllSuggestionsToLyrics();

            LyricWorkspace single;
            single.lyrics().SetText(start);
            // Trimmed here so each single append gets what the all-at-once insert puts in for that
            // row.
            for (const QString &row : rows)
                single.assembly.AppendLineToLyrics(row.trimmed());

            EXPECT_EQ(all.lyrics().Text(), single.lyrics().Text());
        }
    }
}

// A replaced text must not leave a stale selection for the word tools.
TEST(LyricsAssembly, ReplacedLyricsEndWithTheCaretShownAndNothingSelected)
{
    LyricWorkspace w;
    // Shown at its design size so the text area has a real size and its scroll bar a range.
    w.window.resize(winMain::kDesignSize);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("line %1").arg(i);
    w.lyrics().SetText(many.join(platform::kLineEnding) + platform::kLineEnding + "one two three");
    // Scrolled to the top, so ending at the maximum shows that the append itself scrolled.
    w.lyrics().verticalScrollBar()->setValue(0);

    // Selecting a word refreshes the buttons: the word tools have a word.
    w.lyrics().SetSelectionStart(w.lyrics().Text().size() - 9);
    // The start is the size minus 9, and "two three" is 9 characters, so a length of 3 from there
    // selects "two".
    w.lyrics().SetSelectionLength(3);
    ASSERT_EQ(w.lyrics().SelectedText(), "two");
    EXPECT_TRUE(w.window.btnThesaurus()->Enabled());

    // Made after the selection so only the append's change is counted: exactly one.
    QSignalSpy selectionChanges(&w.lyrics(), &platform::DesktopTextArea::SelectionChanged);
    w.assembly.AppendLineToLyrics("four");

    const QString text = w.lyrics().Text();
    EXPECT_TRUE(text.endsWith(withLineEndings("one two three\nfour")));
    EXPECT_EQ(w.lyrics().SelectionStart(), text.size());
    EXPECT_EQ(w.lyrics().SelectionLength(), 0);
    EXPECT_EQ(selectionChanges.count(), 1);
    EXPECT_FALSE(w.window.btnThesaurus()->Enabled());
    QScrollBar *scroll = w.lyrics().verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

} // namespace
