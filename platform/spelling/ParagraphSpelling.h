#pragma once

#include "platform/spelling/SpellingWords.h"

#include <QTextBlockUserData>

#include <optional>
#include <vector>

namespace platform {

// What the spell-check underliner knows of one paragraph: its flagged words
// and the stretches not checked yet, by position in the paragraph. The
// paragraph holds it, so it follows the paragraph through edits elsewhere;
// an edit inside the paragraph moves it along.
class ParagraphSpelling : public QTextBlockUserData {
public:
    // Everything unchecked, nothing flagged.
    explicit ParagraphSpelling(qsizetype length);

    const std::vector<WordSpan> &flagged() const { return m_flagged; }
    // The flagged word at or right before that position.
    const WordSpan *flaggedAt(qsizetype position) const;
    // The flagged words that meet [from, to].
    std::vector<WordSpan> flaggedBetween(qsizetype from, qsizetype to) const;

    bool isChecked() const { return m_unchecked.empty(); }
    // The first unchecked stretch that overlaps [from, to), cut to it.
    std::optional<WordSpan> uncheckedBetween(qsizetype from, qsizetype to) const;
    void markUnchecked(WordSpan stretch);
    // The stretch has been checked and these are its misspelled words;
    // gives whether the flags in it changed.
    bool checked(WordSpan stretch, const std::vector<WordSpan> &misspelled);

    // The text [position, position + removed) became added characters;
    // recheck, in the new text, is the stretch whose words that can change.
    void edited(qsizetype position, qsizetype removed, qsizetype added, WordSpan recheck);

    // The count of accepted words the flags were found under.
    int acceptances = 0;
    bool sectionTag = false;

private:
    std::vector<WordSpan> m_flagged;
    // Sorted, apart from each other, none empty.
    std::vector<WordSpan> m_unchecked;
};

} // namespace platform
