/*
 * Splits a line into the spans worth a spelling check, and gives the helpers that keep a partial
 * scan on word edges. spellingWords walks the line one run of non-blanks at a time and skips whole
 * runs that look like addresses. appendWords cuts each remaining run into words joined by inner
 * apostrophes and skips any word that holds a digit. A scan can stop at a word limit and report
 * where it stopped, so the next scan starts there. The apostrophe helpers convert between the
 * typographic form in the text and the plain form the dictionary uses.
 */
#include "platform/spelling/SpellingWords.h"

#include <algorithm>

namespace platform {

namespace {

constexpr QChar kTypographicApostrophe(0x2019);

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == kTypographicApostrophe;
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// A run of non-blank characters that names a web page or a mailbox; its
// parts are no words of the language.
bool isAddress(QStringView chunk)
{
    return chunk.contains(u'@') || chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive);
}

// Adds the words of a run of non-blank characters until the limit is
// reached; gives where it stopped.
qsizetype appendWords(QStringView chunk, qsizetype offset, std::vector<WordSpan> &words, qsizetype limit)
{
    qsizetype i = 0;
    while (i < chunk.size() && qsizetype(words.size()) < limit) {
        if (!isWordPart(chunk[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool hasDigit = false;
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
        // A word with a digit is still consumed, only not listed, so "mp3" is skipped whole
        // instead of leaving "mp".
        if (!hasDigit)
            words.push_back({offset + start, i - start});
    }
    // The result is relative to the chunk; when the limit is reached it sits just past the last
    // word listed.
    return i;
}

bool joinsWord(QChar c)
{
    return isWordPart(c) || isApostrophe(c);
}

} // namespace

bool isSectionTagLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']';
}

std::vector<WordSpan> spellingWords(QStringView line)
{
    return spellingWords(line, 0, line.size(), line.size()).words;
}

WordScan spellingWords(QStringView line, qsizetype from, qsizetype to, qsizetype limit)
{
    WordScan scan;
    scan.end = to;
    // A tag line lists nothing and reports to as its end, so a resumed scan ends at once.
    if (isSectionTagLine(line))
        return scan;
    qsizetype i = from;
    while (i < to) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        // The whole run decides whether it is an address, even where the
        // scan starts or stops inside it.
        const WordSpan chunk = blanksAround(line, i, i);
        const qsizetype stop = std::min(chunk.end(), to);
        if (isAddress(line.sliced(chunk.start, chunk.length))) {
            i = stop;
            continue;
        }
        // Slicing from i rather than chunk.start keeps words before from out of the list; the
        // offset i turns the chunk's spans back into line positions.
        i += appendWords(line.sliced(i, stop - i), i, scan.words, limit);
        if (qsizetype(scan.words.size()) >= limit) {
            scan.end = std::max(i, from);
            return scan;
        }
        i = stop;
    }
    return scan;
}

qsizetype wordBoundaryBefore(QStringView line, qsizetype position)
{
    while (position > 0 && joinsWord(line[position - 1]))
        --position;
    return position;
}

qsizetype wordBoundaryAfter(QStringView line, qsizetype position)
{
    while (position < line.size() && joinsWord(line[position]))
        ++position;
    return position;
}

WordSpan blanksAround(QStringView line, qsizetype from, qsizetype to)
{
    while (from > 0 && !line[from - 1].isSpace())
        --from;
    while (to < line.size() && !line[to].isSpace())
        ++to;
    return {from, to - from};
}

QString dictionaryForm(QStringView word)
{
    QString form = word.toString();
    form.replace(kTypographicApostrophe, u'\'');
    return form;
}

QString withApostrophesOf(QStringView word, QString replacement)
{
    if (word.contains(kTypographicApostrophe))
        replacement.replace(u'\'', kTypographicApostrophe);
    return replacement;
}

} // namespace platform
