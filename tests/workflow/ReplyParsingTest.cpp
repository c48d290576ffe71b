/*
 * Table tests for the two reply parsers, with no window or server involved. parseSongMap turns a
 * reply into SectionRow values, and ParseSuggestions turns one into suggestion lines. Each case
 * gives a reply and the exact result expected, which pins down the rules the workflow tests depend
 * on.
 */
#include "TestPrinting.h"

#include "workflow/ReplyParsing.h"

#include <gtest/gtest.h>

using workflow::parseSongMap;
using workflow::ParseSuggestions;
using workflow::SectionRow;

namespace workflow {
// Lets GoogleTest print a mismatched SectionRow as its three fields in braces. It sits in the
// workflow namespace so that argument-dependent lookup finds it next to the type.
void PrintTo(const SectionRow &row, std::ostream *out)
{
    *out << '{' << row.name.toStdString() << " | " << row.purpose.toStdString() << " | "
         << row.energy.toStdString() << '}';
}
} // namespace workflow

// A reply and the rows it must give, compared as whole lists with SectionRow's equality.
struct SongMapCase {
    const char *what;
    QString reply;
    QList<SectionRow> rows;
};

class SongMapParsing : public testing::TestWithParam<SongMapCase> {};

TEST_P(SongMapParsing, GivesTheExpectedRows)
{
    EXPECT_EQ(parseSongMap(GetParam().reply), GetParam().rows);
}

// Each line gives at most one row, with every cell trimmed. Missing cells become empty strings and
// cells past the third are dropped. A pair of bars counts as one separator, while three bars leave
// an empty cell, so "Outro ||| Fade" gives "Outro", "" and "Fade".
INSTANTIATE_TEST_SUITE_P(
    Replies, SongMapParsing,
    testing::Values(
        SongMapCase{"trimmed cells",
                    "  Verse 1 |  Set the scene | Sparse guitar \n"
                    "Chorus|Big hook|Full band\n"
                    "Bridge | Turn | Half time",
                    {{"Verse 1", "Set the scene", "Sparse guitar"},
                     {"Chorus", "Big hook", "Full band"},
                     {"Bridge", "Turn", "Half time"}}},
        SongMapCase{"double bars read as one", "Chorus || Hook || High", {{"Chorus", "Hook", "High"}}},
        SongMapCase{"three bars leave an empty purpose", "Outro ||| Fade", {{"Outro", "", "Fade"}}},
        SongMapCase{"a line without bars is a name", "Here is your plan:",
                    {{"Here is your plan:", "", ""}}},
        SongMapCase{"a blank name gives no row", "| Verse | Intro |\n   | x | y\nHook | z",
                    {{"Hook", "z", ""}}},
        SongMapCase{"only bordered table lines", "| A | B | C |\n| D | E | F |", {}},
        SongMapCase{"extra fields are dropped", "A | b | c | d | e", {{"A", "b", "c"}}},
        SongMapCase{"two fields", "Pre-Chorus | Build", {{"Pre-Chorus", "Build", ""}}},
        SongMapCase{"CR, LF and CRLF end lines alike", "A|1\rB|2\nC|3\r\n\r\n  \nD|4\r\n",
                    {{"A", "1", ""}, {"B", "2", ""}, {"C", "3", ""}, {"D", "4", ""}}},
        SongMapCase{"the format line is a row like any other",
                    "Section Name | Purpose/Prompt | Energy or production note",
                    {{"Section Name", "Purpose/Prompt", "Energy or production note"}}},
        SongMapCase{"duplicates and markup stay", "**Verse** | a\n**Verse** | a",
                    {{"**Verse**", "a", ""}, {"**Verse**", "a", ""}}},
        SongMapCase{"whitespace only", " \t\n \r\n", {}}),
    NameFromWhat());

struct SuggestionCase {
    const char *what;
    QString reply;
    QStringList lines;
};

class SuggestionParsing : public testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestionParsing, GivesTheExpectedLines)
{
    EXPECT_EQ(ParseSuggestions(GetParam().reply), GetParam().lines) << GetParam().what;
}

// From the start of each line, a run made of digits, dots, closing parentheses, dashes, asterisks,
// bullets and the spaces or tabs between them is removed. The rest of the line is trimmed, and
// lines left empty are dropped. For example, "10. 11. Echoes" becomes "Echoes", and "24 hours of
// you" loses its number.
INSTANTIATE_TEST_SUITE_P(
    Replies, SuggestionParsing,
    testing::Values(
        SuggestionCase{"numbering", "1. Neon rain on the avenue\n2) Echoes\n1.\tTabbed",
                       {"Neon rain on the avenue", "Echoes", "Tabbed"}},
        SuggestionCase{"bullets", "- Golden hour\n* Golden hour\n\u2022 Golden hour",
                       {"Golden hour", "Golden hour", "Golden hour"}},
        SuggestionCase{"the whole leading run goes", "10. 11. Echoes\n...and then",
                       {"Echoes", "and then"}},
        SuggestionCase{"a leading number is lost", "24 hours of you", {"hours of you"}},
        SuggestionCase{"other openings stay", "(1) Echoes\na) Echoes\n\u2013 Echoes",
                       {"(1) Echoes", "a) Echoes", "\u2013 Echoes"}},
        SuggestionCase{"only the start is cleaned", "**Bold line** - end.", {"Bold line** - end."}},
        SuggestionCase{"marker-only and blank lines vanish", "\n---\n* * *\n3.\n   \n  indented  \n\n",
                       {"indented"}},
        SuggestionCase{"line endings alike, duplicates kept", "same\rsame\r\nother\nsame",
                       {"same", "same", "other", "same"}},
        SuggestionCase{"a blank reply", " \r\n\t", {}}),
    NameFromWhat());
