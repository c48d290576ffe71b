/*
 * Finds the words of a line to spell-check. The line is cut at white space into chunks, and each
 * chunk that looks like an address is skipped whole. The other chunks are scanned for runs of
 * letters, numbers and marks, and each run is reported by its offset in the whole line.
 */
#include "platform/SpellingWords.h"

namespace platform {

namespace {

constexpr QChar kTypographicApostrophe(0x2019);

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == kTypographicApostrophe;
}

bool isWordPart(QChar c)
{
    // Marks count, so a letter with a separate combining accent stays one word.
    return c.isLetterOrNumber() || c.isMark();
}

bool isSectionTagLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    // A trimmed line of at least two characters, such as "[]" or "[Chorus]", is a tag; a lone "["
    // is not.
    return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']';
}

// A run of non-blank characters that names a web page or a mailbox; its
// parts are no words of the language.
bool isAddress(QStringView chunk)
{
    return chunk.contains(u'@') || chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive);
}

void appendWords(QStringView chunk, qsizetype offset, std::vector<WordSpan> &words)
{
    qsizetype i = 0;
    while (i < chunk.size()) {
        if (!isWordPart(chunk[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool hasDigit = false;
        // An apostrophe joins only before another word part, so "dogs'" ends before it and
        // "don''t" gives "don" and "t".
        while (i < chunk.size()) {
            if (isWordPart(chunk[i])) {
                hasDigit = hasDigit || chunk[i].isNumber();
                ++i;
            } else if (isApostrophe(chunk[i]) && i + 1 < chunk.size() && isWordPart(chunk[i + 1])) {
                ++i;
            } else {
                break;
            }
        }
        // The whole run is dropped, so "mp3" yields no span at all, not even "mp".
        if (!hasDigit)
            words.push_back({offset + start, i - start});
    }
}

} // namespace

std::vector<WordSpan> spellingWords(QStringView line)
{
    std::vector<WordSpan> words;
    if (isSectionTagLine(line))
        return words;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype chunkEnd = i;
        while (chunkEnd < line.size() && !line[chunkEnd].isSpace())
            ++chunkEnd;
        const QStringView chunk = line.sliced(i, chunkEnd - i);
        // Passing i keeps spans relative to the line: in "go home", "home" starts at 3.
        if (!isAddress(chunk))
            appendWords(chunk, i, words);
        i = chunkEnd;
    }
    return words;
}

QString dictionaryForm(QStringView word)
{
    QString form = word.toString();
    form.replace(kTypographicApostrophe, u'\'');
    return form;
}

} // namespace platform
