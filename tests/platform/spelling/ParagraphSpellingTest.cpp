/*
 * Tests ParagraphSpelling, which tracks for one paragraph the spans of flagged words and the
 * stretches not yet checked. checked() records a checked stretch with its flags. edited() shifts
 * the flags and stretches that lie after an edit, drops those it touches, and marks a recheck span
 * unchecked. uncheckedBetween() and flaggedBetween()/flaggedAt() answer queries by position.
 */
#include "platform/spelling/ParagraphSpelling.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {

// gtest looks this printer up by argument-dependent lookup, so it must sit in the namespace of
// WordSpan; it prints the half-open range [start, end) in failure messages.
void PrintTo(const WordSpan &span, std::ostream *out)
{
    *out << '[' << span.start << ", " << span.end() << ')';
}

} // namespace platform

namespace {

using platform::ParagraphSpelling;
using platform::WordSpan;
using Spans = std::vector<WordSpan>;

// Walks every unchecked stretch in [0, length). Each query starts at the end of the last stretch
// found, and the loop stops once uncheckedBetween returns an empty optional.
std::vector<WordSpan> uncheckedOf(const ParagraphSpelling &spelling, qsizetype length)
{
    std::vector<WordSpan> stretches;
    qsizetype from = 0;
    while (const auto stretch = spelling.uncheckedBetween(from, length)) {
        stretches.push_back(*stretch);
        from = stretch->end();
    }
    return stretches;
}

// "teh rain lyrcis, the sea" checked, with "teh" and "lyrcis" flagged and
// "the sea" not checked yet.
ParagraphSpelling checkedParagraph()
{
    ParagraphSpelling spelling(24);
    // A length of 24 with [0, 17) checked leaves [17, 24), "the sea", as the only unchecked
    // stretch.
    spelling.checked({0, 17}, {{0, 3}, {9, 6}});
    return spelling;
}

TEST(ParagraphSpellingTest, AnEditMovesTheFlagsAndStretchesAfterItAndLeavesItsOwnWordsToCheck)
{
    const struct {
        const char *edit;
        qsizetype position, removed, added;
        WordSpan recheck;
        Spans flagged;
        Spans unchecked;
    } cases[] = {
        {"\"the \" put before", 0, 0, 4, {0, 7}, {{13, 6}}, {{0, 7}, {21, 7}}},
        {"a letter typed inside \"lyrcis\"", 12, 0, 1, {9, 8}, {{0, 3}}, {{9, 8}, {18, 7}}},
        {"a letter typed right after \"teh\"", 3, 0, 1, {0, 4}, {{10, 6}}, {{0, 4}, {18, 7}}},
        {"\"rain \" taken out", 4, 5, 0, {4, 7}, {{0, 3}}, {{4, 7}, {12, 7}}},
        {"\"lyrcis, the\" taken out across the checked end", 9, 11, 0, {9, 4}, {{0, 3}}, {{9, 4}}},
        {"text put after the end", 24, 0, 3, {21, 6}, {{0, 3}, {9, 6}}, {{17, 10}}},
    };
    for (const auto &c : cases) {
        ParagraphSpelling spelling = checkedParagraph();
        spelling.edited(c.position, c.removed, c.added, c.recheck);
        EXPECT_EQ(spelling.flagged(), c.flagged) << c.edit;
        // The paragraph's new length is 24 + added - removed, e.g. 19 after "rain " is taken out.
        EXPECT_EQ(uncheckedOf(spelling, 24 + c.added - c.removed), c.unchecked) << c.edit;
    }
}

TEST(ParagraphSpellingTest, CheckingAStretchReplacesItsFlagsAndLeavesTheRestUnchecked)
{
    ParagraphSpelling spelling(100);
    EXPECT_TRUE(spelling.checked({40, 20}, {{45, 3}}));
    EXPECT_EQ(uncheckedOf(spelling, 100), (Spans{{0, 40}, {60, 40}}));
    EXPECT_EQ(spelling.uncheckedBetween(30, 70), (WordSpan{30, 10}));
    EXPECT_EQ(spelling.uncheckedBetween(40, 60), std::nullopt);

    spelling.markUnchecked({40, 20});
    // checked() reports whether the flags of the stretch changed, so giving the same flags again
    // returns false even after markUnchecked.
    EXPECT_FALSE(spelling.checked({40, 20}, {{45, 3}})) << "the same flags again";
    EXPECT_TRUE(spelling.checked({40, 20}, {})) << "the word was accepted meanwhile";
    EXPECT_EQ(spelling.flagged(), Spans{});

    spelling.checked({0, 40}, {{10, 4}});
    spelling.checked({60, 40}, {{70, 2}, {90, 5}});
    EXPECT_TRUE(spelling.isChecked());
    EXPECT_EQ(spelling.flaggedBetween(14, 70), (Spans{{10, 4}, {70, 2}}));
    ASSERT_NE(spelling.flaggedAt(95), nullptr);
    EXPECT_EQ(*spelling.flaggedAt(95), (WordSpan{90, 5}));
    EXPECT_EQ(spelling.flaggedAt(96), nullptr);
}

} // namespace
