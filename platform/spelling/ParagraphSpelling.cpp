/*
 * Keeps a paragraph's spelling in two vectors sorted by start: flagged words, and stretches not
 * yet checked. Lookups are binary searches, so both must stay sorted and disjoint. A new paragraph
 * is all unchecked; uncheckedBetween() yields a stretch to check, checked() stores what it found,
 * and edited() carries both across an edit.
 */
#include "platform/spelling/ParagraphSpelling.h"

#include <algorithm>

namespace platform {

namespace {

bool startsBefore(const WordSpan &span, qsizetype position)
{
    return span.start < position;
}

bool endsBefore(const WordSpan &span, qsizetype position)
{
    return span.end() < position;
}

// Where a start or an end of the old text is in the new one. An end at the
// edit stays before the inserted text and a start there goes after it; one
// inside the removed text goes to that side of the replacement.
qsizetype moved(qsizetype at, qsizetype position, qsizetype removed, qsizetype added, bool isEnd)
{
    // Removing three at 5 and adding one: a start at 9 goes to 7, an end at 6 to 6, a start at 6
    // to 5. Adding two at 5 with nothing removed: a start at 5 goes to 7, an end at 5 stays.
    if (isEnd ? at <= position : at < position)
        return at;
    if (at >= position + removed)
        return at + added - removed;
    return isEnd ? position + added : position;
}

} // namespace

ParagraphSpelling::ParagraphSpelling(qsizetype length)
{
    markUnchecked({0, length});
}

const WordSpan *ParagraphSpelling::flaggedAt(qsizetype position) const
{
    // A word ending exactly at the position still counts, so the position just past its last
    // character finds it.
    const auto word = std::lower_bound(m_flagged.cbegin(), m_flagged.cend(), position, endsBefore);
    return word != m_flagged.cend() && word->start <= position ? &*word : nullptr;
}

std::vector<WordSpan> ParagraphSpelling::flaggedBetween(qsizetype from, qsizetype to) const
{
    const auto first = std::lower_bound(m_flagged.cbegin(), m_flagged.cend(), from, endsBefore);
    const auto last = std::lower_bound(first, m_flagged.cend(), to + 1, startsBefore);
    return {first, last};
}

std::optional<WordSpan> ParagraphSpelling::uncheckedBetween(qsizetype from, qsizetype to) const
{
    // Searching for from + 1 skips a stretch ending exactly at from; only the first stretch
    // reaching into the range is returned, clipped to it.
    const auto stretch = std::lower_bound(m_unchecked.cbegin(), m_unchecked.cend(), from + 1, endsBefore);
    if (stretch == m_unchecked.cend() || stretch->start >= to)
        return std::nullopt;
    const qsizetype start = std::max(stretch->start, from);
    const qsizetype end = std::min(stretch->end(), to);
    return WordSpan{start, end - start};
}

void ParagraphSpelling::markUnchecked(WordSpan stretch)
{
    if (stretch.length <= 0)
        return;
    // Stretches that meet or touch this one merge with it.
    auto first = std::lower_bound(m_unchecked.begin(), m_unchecked.end(), stretch.start, endsBefore);
    // Marking 3 to 10 over stretches 0 to 3 and 10 to 12 takes in both, leaving one stretch 0 to
    // 12.
    auto last = std::lower_bound(first, m_unchecked.end(), stretch.end() + 1, startsBefore);
    qsizetype start = stretch.start;
    qsizetype end = stretch.end();
    if (first != last) {
        start = std::min(start, first->start);
        end = std::max(end, (last - 1)->end());
    }
    first = m_unchecked.erase(first, last);
    m_unchecked.insert(first, WordSpan{start, end - start});
}

bool ParagraphSpelling::checked(WordSpan stretch, const std::vector<WordSpan> &misspelled)
{
    const auto firstWord = std::lower_bound(m_flagged.begin(), m_flagged.end(), stretch.start, startsBefore);
    // Flags starting inside the stretch give way to misspelled, which must be sorted and lie
    // within it; the result says whether they differed.
    const auto lastWord = std::lower_bound(firstWord, m_flagged.end(), stretch.end(), startsBefore);
    const bool changed = !std::equal(firstWord, lastWord, misspelled.cbegin(), misspelled.cend());
    if (changed)
        m_flagged.insert(m_flagged.erase(firstWord, lastWord), misspelled.cbegin(), misspelled.cend());

    std::vector<WordSpan> left;
    const auto first = std::lower_bound(m_unchecked.begin(), m_unchecked.end(), stretch.start + 1, endsBefore);
    auto last = first;
    // Overlapping stretches keep only their parts outside: checking 5 to 10 within 0 to 20 leaves
    // 0 to 5 and 10 to 20.
    for (; last != m_unchecked.end() && last->start < stretch.end(); ++last) {
        if (last->start < stretch.start)
            left.push_back({last->start, stretch.start - last->start});
        if (last->end() > stretch.end())
            left.push_back({stretch.end(), last->end() - stretch.end()});
    }
    m_unchecked.insert(m_unchecked.erase(first, last), left.cbegin(), left.cend());
    return changed;
}

void ParagraphSpelling::edited(qsizetype position, qsizetype removed, qsizetype added, WordSpan recheck)
{
    std::vector<WordSpan> flagged;
    flagged.reserve(m_flagged.size());
    for (const WordSpan &word : m_flagged) {
        const qsizetype start = moved(word.start, position, removed, added, false);
        const qsizetype end = moved(word.end(), position, removed, added, true);
        const bool untouched = word.end() <= position || word.start >= position + removed;
        // A flag survives only if the edit left it whole and, in new positions, it lies clear of
        // recheck.
        if (untouched && (end <= recheck.start || start >= recheck.end()))
            flagged.push_back({start, end - start});
    }
    m_flagged = std::move(flagged);

    std::vector<WordSpan> unchecked = std::move(m_unchecked);
    m_unchecked.clear();
    for (const WordSpan &stretch : unchecked) {
        const qsizetype start = moved(stretch.start, position, removed, added, false);
        // A stretch inside text removed with nothing added shrinks to nothing and is dropped;
        // stretches that now touch merge.
        markUnchecked({start, moved(stretch.end(), position, removed, added, true) - start});
    }
    markUnchecked(recheck);
}

} // namespace platform
