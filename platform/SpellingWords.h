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

// The word as the dictionary knows it: typographic apostrophes become plain ones.
QString dictionaryForm(QStringView word);

} // namespace platform
