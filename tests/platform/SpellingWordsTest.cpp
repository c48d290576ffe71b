/*
 * Checks how spellingWords picks the words of a lyric line that are worth spell-checking, giving
 * each as a start and length within the line, and how dictionaryForm turns typographic apostrophes
 * into plain ones.
 */
#include "platform/SpellingWords.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Cuts each span out of the line, so the cases can list the expected words rather than offsets.
QStringList wordsOf(const QString &line)
{
    QStringList words;
    for (const platform::WordSpan &span : platform::spellingWords(line))
        words.append(line.mid(span.start, span.length));
    return words;
}

TEST(SpellingWordsTest, FindsTheWordsWorthChecking)
{
    // The cases set the rules: an apostrophe inside a word stays and quotes around it go, a hyphen
    // splits, and any token holding a digit is skipped. Web and mail addresses are skipped too, as
    // is a line that holds only a bracketed tag.
    const struct {
        const char *line;
        QStringList words;
    } cases[] = {
        {"teh lyrcis", {"teh", "lyrcis"}},
        {"  Rain, rain... go!", {"Rain", "rain", "go"}},
        {"don't stop", {"don't", "stop"}},
        {"rock'n'roll", {"rock'n'roll"}},
        {"don\u2019t", {"don\u2019t"}},
        {"'quoted' words'", {"quoted", "words"}},
        {"it's'", {"it's"}},
        {"rain-soaked", {"rain", "soaked"}},
        {"caf\u00e9 na\u0308ive", {"caf\u00e9", "na\u0308ive"}},
        {"2nd mp3 1999 x4 take", {"take"}},
        {"[Verse 1]", {}},
        {"  [Pre-Chorus]  ", {}},
        {"[Verse] then more", {"Verse", "then", "more"}},
        {"see https://www.tarnwell.example now", {"see", "now"}},
        {"www.tarnwell.example", {}},
        {"mail support@tarnwell.example", {"mail"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wordsOf(QString::fromUtf8(c.line)), c.words) << c.line;
}

TEST(SpellingWordsTest, SpansPointIntoTheLine)
{
    const QString line = QStringLiteral("  la\u2019s la");
    // Spans count UTF-16 units: "la’s" starts after two spaces and is 4 long, since the curly
    // apostrophe is one unit, so the second "la" starts at 2 + 4 + 1 = 7.
    const std::vector<platform::WordSpan> expected = {{2, 4}, {7, 2}};
    EXPECT_EQ(platform::spellingWords(line), expected);
}

TEST(SpellingWordsTest, TheDictionaryFormHasPlainApostrophes)
{
    EXPECT_EQ(platform::dictionaryForm(u"rock\u2019n\u2019roll"), "rock'n'roll");
    EXPECT_EQ(platform::dictionaryForm(u"don't"), "don't");
}

} // namespace
