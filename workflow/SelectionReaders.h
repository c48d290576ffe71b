#pragma once

#include <QString>

class winMain;

namespace workflow {

// The name of the selected song-map section, or an empty text without a selection.
QString SelectedSectionName(winMain &window);

// The trimmed purpose of the selected song-map section, or an empty text.
QString SelectedSectionPurpose(winMain &window);

// The trimmed text of the selected suggestion row, or an empty text without a selection.
QString SelectedSuggestionText(winMain &window);

// The word the thesaurus and rhymes tools act on: the lyrics selection when
// it holds one, else the selected suggestion, cleaned at both ends; empty
// when there is none. context receives the lyrics line of the selection (the
// word itself when that line is blank) or the suggestion's text.
QString SelectedWordDetails(winMain &window, QString &context);
QString SelectedWordForTools(winMain &window);

// The trimmed lyrics line that holds the selection start.
QString LyricsLineForSelection(winMain &window);

// The trimmed line of lyrics that holds the character position start,
// counting each line break as the platform line ending; the last line when
// start lies beyond the text, an empty text for blank lyrics.
QString lyricsLineAt(const QString &lyrics, qsizetype start);

// The candidate without whitespace and edge punctuation at either end;
// everything between the first and last kept character stays as it is.
QString NormalizeWordCandidate(const QString &candidate);

} // namespace workflow
