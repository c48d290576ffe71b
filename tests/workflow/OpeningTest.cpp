/*
 * Checks what the window's opening step leaves behind, using the WorkflowTest fixture and its
 * window, seams, boxes and status() helpers. The first two tests read the state right after the
 * fixture has opened the window: selector rows and selections, list columns, client settings and
 * the idle status. A third test runs the opening a second time and then drives a real double-click
 * on a suggestion. FailedOpeningTest replaces SetUp, so each of its tests breaks the window before
 * calling open() itself, and then checks which opening steps stayed done.
 */
#include "WorkflowFixture.h"

#include "platform/ui/DesktopPopupMenu.h"
#include "platform/ui/DesktopTextArea.h"

namespace {

using platform::DesktopListBox;
using platform::DesktopPopupMenu;

// The exact text the opening must store both on the window and as the client's system message;
// both are compared character for character, so an edit to the window's prompt must be matched
// here.
const QString kSystemPrompt = QStringLiteral(
    "You are Quillbrook, an AI collaborator inspired by Cadmora. You help songwriters go from idea "
    "to final lyric by proposing structured song maps, supplying fresh section-specific lyric "
    "lines, and offering tasteful variations. Keep language modern, singable, and aware of rhyme "
    "and cadence.");

// Collects each row's text in row order so that a whole selector can be compared as one list; an
// empty popup gives an empty list.
QStringList popupRows(const DesktopPopupMenu &popup)
{
    QStringList rows;
    for (int row = 0; row < popup.rowCount(); ++row)
        rows << popup.rowTextAt(row);
    return rows;
}

using OpeningTest = WorkflowTest;

// The 80 genre names are checked by their count and three slices (first, middle and last) rather
// than in full, and the selected genre must be Pop. The mood and perspective lists are compared
// whole and must stay at index -1 without writing any debug line.
TEST_F(OpeningTest, FillsTheSelectorsAndSelectsRow59WhereItExists)
{
    const QStringList genres = popupRows(*window.popGenre());
    ASSERT_EQ(genres.size(), 80);
    EXPECT_EQ(genres.mid(0, 3), (QStringList{"Acoustic Ballad", "Acoustic Bard", "Afrobeat"}));
    EXPECT_EQ(genres.mid(24, 3), (QStringList{"Drill", "Drum & Bass", "Dubstep"}));
    EXPECT_EQ(genres.mid(77, 3), (QStringList{"Trap", "Trip-Hop", "Vaporwave"}));
    EXPECT_EQ(window.popGenre()->SelectedRowValue(), QStringLiteral("Pop"));

    EXPECT_EQ(popupRows(*window.popMood()),
              (QStringList{"Euphoric", "Intimate", "Melancholic", "Empowering", "Moody", "Playful",
                           "Reflective", "Urgent"}));
    EXPECT_EQ(popupRows(*window.popPerspective()),
              (QStringList{"First Person", "Second Person", "Third Person", "Conversational", "Storyteller"}));
    EXPECT_EQ(window.popMood()->SelectedRowIndex(), -1);
    EXPECT_EQ(window.popPerspective()->SelectedRowIndex(), -1);
    EXPECT_TRUE(seams.debugLines.isEmpty()) << "the shorter selectors stay unselected silently";
}

// The column widths are compared as the raw string given to the list, so changing a width means
// changing this string too.
TEST_F(OpeningTest, ConfiguresTheListsTheClientAndTheStatus)
{
    const DesktopListBox &sections = *window.lstSections();
    EXPECT_EQ(sections.ColumnCount(), 3);
    EXPECT_TRUE(sections.HasHeader());
    EXPECT_EQ((QStringList{sections.HeaderAt(0), sections.HeaderAt(1), sections.HeaderAt(2)}),
              (QStringList{"Section", "Purpose", "Energy"}));
    EXPECT_EQ(sections.ColumnWidths(), QStringLiteral("110,150,*"));
    EXPECT_EQ(window.lstSuggestions()->ColumnCount(), 1);
    EXPECT_FALSE(window.lstSuggestions()->HasHeader());

    const GroqAPI &groq = *window.Groq();
    EXPECT_EQ(window.mSystemPrompt(), kSystemPrompt);
    EXPECT_EQ(groq.SystemMessage(), kSystemPrompt);
    // EXPECT_DOUBLE_EQ allows only a few units of rounding, so the sampling settings must be set
    // to exactly these values.
    EXPECT_DOUBLE_EQ(groq.Temperature(), 0.85);
    EXPECT_DOUBLE_EQ(groq.TopP(), 0.95);
    EXPECT_EQ(groq.MaxTokens(), 896);
    EXPECT_FALSE(groq.Memory());

    EXPECT_EQ(status(), QStringLiteral("Describe your vision and press Build Song Plan."));
    EXPECT_FALSE(window.mIsBusy());
    EXPECT_TRUE(window.mHandlersAttached());
    // boxes records each message box the window opened; an opening that succeeds must open none.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OpeningTest, ASecondOpeningAttachesNothingMore)
{
    // The fixture has already opened the window, so this call is the second opening.
    workflow->Opening();
    window.show();
    // The window is shown, and the test waits until it is exposed, so that the clicks land on a
    // laid-out viewport at the cell's centre.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    DesktopListBox &suggestions = *window.lstSuggestions();
    suggestions.AddRow({QStringLiteral("Neon rain on the avenue")});
    const QRect cell = suggestions.visualRect(suggestions.model()->index(0, 0));
    // A real double-click: the first click selects the row, the second opens it.
    QTest::mouseClick(suggestions.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(suggestions.viewport(), Qt::LeftButton, {}, cell.center());

    // A single double-click must leave the lyrics holding just the clicked line.
    EXPECT_EQ(window.txtLyrics()->Text(), QStringLiteral("Neon rain on the avenue"));
}

// The empty SetUp skips whatever the fixture's own SetUp does, so a test can break the window
// before it calls open().
class FailedOpeningTest : public WorkflowTest {
protected:
    void SetUp() override {}
};

TEST_F(FailedOpeningTest, ShowsTheReasonAndSkipsTheRemainingSteps)
{
    // Deleting the client leaves the window without one, and the opening's client step fails with
    // that reason.
    delete window.Groq();
    open();

    // The failure appears in a single box: a fixed prefix, then the failing step's reason.
    EXPECT_EQ(boxTexts(), QStringList{"Unable to initialize the lyric lab: The window has no client."});
    EXPECT_EQ(window.popGenre()->rowCount(), 80) << "the steps before the failure stay done";
    EXPECT_EQ(window.lstSections()->HeaderAt(0), QStringLiteral("Section"));
    EXPECT_EQ(status(), QStringLiteral("Preparing workspace...")) << "the status step was skipped";
}

} // namespace
