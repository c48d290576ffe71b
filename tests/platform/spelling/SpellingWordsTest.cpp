/*
 * Tests the free word functions the spell checker relies on. spellingWords finds the words worth
 * checking, for a whole line or a bounded scan, and gives their spans. wordBoundaryBefore,
 * wordBoundaryAfter and blanksAround find edges around a position. withApostrophesOf and
 * dictionaryForm convert between typographic and plain apostrophes.
 */
#include "platform/spelling/SpellingWords.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Turns each span back into the text it covers, so the cases can be written as words.
QStringList wordsOf(const QString &line)
{
    QStringList words;
    for (const platform::WordSpan &span : platform::spellingWords(line))
        words.append(line.mid(span.start, span.length));
    return words;
}

TEST(SpellingWordsTest, FindsTheWordsWorthChecking)
{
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
    // Spans count UTF-16 units: the typographic apostrophe is one unit, so "la’s" is [2, 6) and
    // the second "la" starts at 7.
    const std::vector<platform::WordSpan> expected = {{2, 4}, {7, 2}};
    EXPECT_EQ(platform::spellingWords(line), expected);
}

TEST(SpellingWordsTest, ALineScannedAFewWordsAtATimeGivesTheSameWords)
{
    const struct {
        const char *line;
        QStringList words;
    } cases[] = {
        {"teh lyrcis, rain-soaked don't rock'n'roll", {"teh", "lyrcis", "rain", "soaked", "don't", "rock'n'roll"}},
        {"see https://www.tarnwell.example/a-b-c now, mail@x.example too", {"see", "now", "too"}},
        {"2nd mp3 take it's' caf\u00e9", {"take", "it's", "caf\u00e9"}},
        {"[Verse 1]", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        // For each limit, the line is scanned in pieces of at most limit words. Each piece starts
        // where the last one ended, and the words must add up to those of a whole-line scan.
        for (const qsizetype limit : {1, 2, 3}) {
            QStringList words;
            qsizetype from = 0;
            while (from < line.size()) {
                const platform::WordScan scan = platform::spellingWords(line, from, line.size(), limit);
                ASSERT_LE(qsizetype(scan.words.size()), limit);
                // The end must always move past the start, or the outer loop would never finish.
                ASSERT_GT(scan.end, from) << c.line << ": the scan moves on";
                for (const platform::WordSpan &span : scan.words)
                    words.append(line.mid(span.start, span.length));
                from = scan.end;
            }
            EXPECT_EQ(words, c.words) << c.line << ", at most " << limit << " at a time";
        }
    }
}

TEST(SpellingWordsTest, AScanStartingInsideAnAddressFindsNoneOfItsParts)
{
    const QString line = QStringLiteral("x https://tarnwell.example/teh-lyrcis z");
    const qsizetype inside = line.indexOf(QStringLiteral("lyrcis"));
    // The scan starts in the middle of the address, yet it must still treat the rest of the
    // address as part of it and report only "z".
    const platform::WordScan scan = platform::spellingWords(line, inside, line.size(), 10);
    ASSERT_EQ(scan.words.size(), 1u);
    EXPECT_EQ(line.mid(scan.words[0].start, scan.words[0].length), "z");
}

TEST(SpellingWordsTest, BoundariesAroundAPositionFallBetweenWordsAndBlanks)
{
    const struct {
        const char *line;
        qsizetype position;
        qsizetype wordBefore;
        qsizetype wordAfter;
        platform::WordSpan blanks;
    } cases[] = {
        {"don't stop", 3, 0, 5, {0, 5}},
        {"rain-soaked", 7, 5, 11, {0, 11}},
        {"see www.tarnwell.example now", 9, 8, 16, {4, 20}},
        {"a  b", 2, 2, 2, {2, 0}},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(platform::wordBoundaryBefore(line, c.position), c.wordBefore) << c.line;
        EXPECT_EQ(platform::wordBoundaryAfter(line, c.position), c.wordAfter) << c.line;
        EXPECT_EQ(platform::blanksAround(line, c.position, c.position), c.blanks) << c.line;
    }
}

TEST(SpellingWordsTest, AReplacementTakesTheApostrophesOfTheWordItReplaces)
{
    const struct {
        const char *word;
        const char *replacement;
        const char *written;
    } cases[] = {
        {"don\u2019tt", "don't", "don\u2019t"},
        {"rock\u2019n'rol", "rock'n'roll", "rock\u2019n\u2019roll"},
        {"don'tt", "don't", "don't"},
        {"dont", "don't", "don't"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::withApostrophesOf(QString::fromUtf8(c.word), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.written))
            << c.word;
}

TEST(SpellingWordsTest, TheDictionaryFormHasPlainApostrophes)
{
    // Typographic apostrophes become plain ones, and a word that already has plain ones is
    // unchanged.
    EXPECT_EQ(platform::dictionaryForm(u"rock\u2019n\u2019roll"), "rock'n'roll");
    EXPECT_EQ(platform::dictionaryForm(u"don't"), "don't");
}

} // namespace
