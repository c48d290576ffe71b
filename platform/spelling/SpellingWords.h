#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace platform {

// Where one word lies in a line of text.
struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    bool operator==(const WordSpan &) const = default;
};

// The words of one line that are worth a spelling check, in order. A word is
// a run of letters that may hold apostrophes (' or U+2019) between its
// letters, so "don't" and "rock'n'roll" are one word each. Left out: runs
// that hold digits ("2nd", "mp3"), web and mail addresses, and every word of
// a section tag line such as "[Verse 1]".
std::vector<WordSpan> spellingWords(QStringView line);

// Part of a line's words, for checking a long line a little at a time.
struct WordScan {
    std::vector<WordSpan> words;
    // Every word that begins before this position is listed; a later scan
    // goes on from here.
    qsizetype end = 0;
};

// The words worth a check in line[from, to), by the same rules, at most
// limit of them. Neither from nor to may fall inside a word: take them from
// wordBoundaryBefore, wordBoundaryAfter, blanksAround or a scan's end.
WordScan spellingWords(QStringView line, qsizetype from, qsizetype to, qsizetype limit);

// The nearest position at or before that one, and at or after it, that no
// word crosses.
qsizetype wordBoundaryBefore(QStringView line, qsizetype position);
qsizetype wordBoundaryAfter(QStringView line, qsizetype position);

// The stretch whose words an edit of line[from, to) can change: widened to
// the blanks around it, as a run of non-blank characters counts as a whole
// (an address holds no words).
WordSpan blanksAround(QStringView line, qsizetype from, qsizetype to);

bool isSectionTagLine(QStringView line);

// The word as the dictionary knows it: typographic apostrophes become plain ones.
QString dictionaryForm(QStringView word);

// A replacement for the word, written with the typographic apostrophes the
// word has, if it has any.
QString withApostrophesOf(QStringView word, QString replacement);

} // namespace platform
