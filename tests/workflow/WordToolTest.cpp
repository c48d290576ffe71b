/*
 * Table tests for the word-tool helpers. The first suite checks how NormalizeWordCandidate trims a
 * candidate, and the second how lyricsLineAt picks the line holding a character position. The
 * third uses the WorkflowTest window to check that SelectedWordDetails and SelectedWordForTools
 * take the word from the lyrics selection, and fall back to the selected suggestion when the
 * selection yields nothing. It also checks that the context line is reported along with the word.
 */
#include "WorkflowFixture.h"

#include "platform/ui/DesktopTextArea.h"
#include "workflow/SelectionReaders.h"

#include <gtest/gtest.h>

using workflow::lyricsLineAt;
using workflow::NormalizeWordCandidate;

struct CandidateCase {
    QString candidate;
    QString word;
};

class NormalizeWordCandidateTest : public testing::TestWithParam<CandidateCase> {};

TEST_P(NormalizeWordCandidateTest, CleansBothEndsOnly)
{
    EXPECT_EQ(NormalizeWordCandidate(GetParam().candidate), GetParam().word);
}

// Only the ends are cleaned: quotes, brackets, dashes, backslashes and sentence punctuation go,
// while inner commas, quotes, apostrophes and line breaks stay. A bullet or pipe at either end is
// kept, and punctuation alone gives an empty word.
INSTANTIATE_TEST_SUITE_P(
    Candidates, NormalizeWordCandidateTest,
    testing::Values(CandidateCase{"\u201Cheart,\u201D", "heart"},
                    CandidateCase{"(heart)", "heart"},
                    CandidateCase{"[heart]", "heart"},
                    CandidateCase{" - heart - ", "heart"},
                    CandidateCase{"don't", "don't"},
                    CandidateCase{"'cause\u2019", "cause"},
                    CandidateCase{"  \"broken, wild\" hearts!  ", "broken, wild\" hearts"},
                    CandidateCase{"first line\nsecond line.", "first line\nsecond line"},
                    CandidateCase{"\\slash\\", "slash"},
                    CandidateCase{"\u2022star3", "\u2022star3"},
                    CandidateCase{"|bar|", "|bar|"},
                    CandidateCase{" , . ! ? ", ""},
                    CandidateCase{"", ""}));

struct LineCase {
    QString lyrics;
    qsizetype start;
    QString line;
};

class LyricsLineAtTest : public testing::TestWithParam<LineCase> {};

TEST_P(LyricsLineAtTest, FindsTheLineHoldingTheStart)
{
    EXPECT_EQ(lyricsLineAt(GetParam().lyrics, GetParam().start), GetParam().line);
}

// Position 10 is the newline ending "first line", so it still belongs to that line, while 11
// starts the next. 999 lies past the end and gives the last line. Lines come back trimmed, and a
// blank line gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Positions, LyricsLineAtTest,
    testing::Values(LineCase{"first line\nsecond line", 0, "first line"},
                    LineCase{"first line\nsecond line", 10, "first line"},
                    LineCase{"first line\nsecond line", 11, "second line"},
                    LineCase{"first line\nsecond line", 999, "second line"},
                    LineCase{"  padded  \nnext", 4, "padded"},
                    LineCase{"a\n\nb", 2, ""},
                    LineCase{"\n\nthird", 2, "third"},
                    LineCase{"a\n", 2, ""},
                    LineCase{" \n\t ", 1, ""}));

struct TargetCase {
    const char *what;
    QString lyrics;
    int selectionStart;
    int selectionLength;
    QString suggestion; // selected when not empty
    QString word;
    QString context;
};

class WordToolTargetTest : public WorkflowTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(WordToolTargetTest, TakesTheLyricsSelectionBeforeTheSuggestion)
{
    const TargetCase &c = GetParam();
    window.txtLyrics()->SetText(c.lyrics);
    window.txtLyrics()->SetSelectionStart(c.selectionStart);
    window.txtLyrics()->SetSelectionLength(c.selectionLength);
    if (!c.suggestion.isEmpty()) {
        window.lstSuggestions()->AddRow({c.suggestion});
        window.lstSuggestions()->SetSelectedRowIndex(0);
    }

    // Starting from "stale" shows that SelectedWordDetails always overwrites the context, with an
    // empty one when there is no word.
    QString context = QStringLiteral("stale");
    EXPECT_EQ(workflow::SelectedWordDetails(window, context), c.word);
    EXPECT_EQ(context, c.context);
    EXPECT_EQ(workflow::SelectedWordForTools(window), c.word);
}

// In the first case, start 23 and length 9 cover "(thunder)", since the first line with its
// newline takes 15 characters. In the second, " , " is punctuation only, so "  Echo. " is used,
// with "Echo" as the word and "Echo." as the context. In the fourth, 5 plus 8 covers "one\nline",
// and the context is the line where the selection starts. In the last, the selection starts on the
// blank line but the context is "wow".
INSTANTIATE_TEST_SUITE_P(
    Selections, WordToolTargetTest,
    testing::Values(
        TargetCase{"lyrics selection wins", "Into the night\nWe ride (thunder) on", 23, 9, "Echo.", "thunder",
                   "We ride (thunder) on"},
        TargetCase{"punctuation-only selection falls back", "a , b", 1, 3, "  Echo. ", "Echo", "Echo."},
        TargetCase{"a caret is no selection", "Neon rain", 4, 0, "", "", ""},
        TargetCase{"a selection over two lines keeps its break", "line one\nline two", 5, 8, "",
                   "one\nline", "line one"},
        TargetCase{"a selection starting on a blank line", "a\n\n  wow", 2, 6, "", "wow", "wow"}),
    NameFromWhat());
