/*
 * Reads what the writer has selected in the window: song-map cells, the suggestion row, and the
 * word the thesaurus and rhymes tools act on. SelectedWordDetails prefers a word selected in the
 * lyrics, cleaned by NormalizeWordCandidate, and takes its context from lyricsLineAt. Otherwise it
 * falls back to the selected suggestion. Every reader gives an empty text when its control or
 * selection is missing.
 */
#include "workflow/SelectionReaders.h"

#include "main_window/winMain.h"
#include "platform/base/LineEnding.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/ReplyParsing.h"

namespace workflow {

namespace {

bool isEdgePunctuation(QChar c)
{
    static const QString kEdgePunctuation =
        QStringLiteral(".,!?:;\"'()[]{}<>\u201C\u201D\u2018\u2019`~@#$%^&*-_=+/\\");
    return kEdgePunctuation.contains(c);
}

// Cell `column` of the list's selected row, trimmed; empty without a list
// or a selection.
QString selectedCellText(const platform::DesktopListBox *list, int column)
{
    if (!list)
        return {};
    const int row = list->SelectedRowIndex();
    if (row < 0)
        return {};
    return list->CellTextAt(row, column).trimmed();
}

} // namespace

QString SelectedSectionName(winMain &window)
{
    return selectedCellText(window.lstSections(), 0);
}

QString SelectedSectionPurpose(winMain &window)
{
    return selectedCellText(window.lstSections(), 1);
}

QString SelectedSuggestionText(winMain &window)
{
    return selectedCellText(window.lstSuggestions(), 0);
}

QString SelectedWordDetails(winMain &window, QString &context)
{
    context.clear();

    // A usable word selected in the lyrics wins over the selected suggestion.
    if (const platform::DesktopTextArea *lyrics = window.txtLyrics();
        lyrics && lyrics->SelectionLength() > 0) {
        const QString word = NormalizeWordCandidate(lyrics->SelectedText());
        if (!word.isEmpty()) {
            context = LyricsLineForSelection(window);
            if (context.trimmed().isEmpty())
                context = word;
            return word;
        }
    }

    if (!window.lstSuggestions())
        return {};
    const QString suggestion = SelectedSuggestionText(window);
    // A suggestion made only of punctuation normalizes to empty, which leaves context empty as
    // well.
    const QString word = NormalizeWordCandidate(suggestion);
    if (!word.isEmpty())
        context = suggestion;
    return word;
}

QString SelectedWordForTools(winMain &window)
{
    QString context;
    return SelectedWordDetails(window, context);
}

QString LyricsLineForSelection(winMain &window)
{
    const platform::DesktopTextArea *lyrics = window.txtLyrics();
    if (!lyrics)
        return {};
    return lyricsLineAt(lyrics->Text(), lyrics->SelectionStart());
}

QString NormalizeWordCandidate(const QString &candidate)
{
    const QString text = candidate.trimmed();
    qsizetype first = 0;
    qsizetype last = text.size();
    // The front is cleaned completely before the back; whitespace uncovered
    // by a removed character goes with it.
    while (first < last && isEdgePunctuation(text.at(first))) {
        ++first;
        while (first < last && text.at(first).isSpace())
            ++first;
    }
    while (last > first && isEdgePunctuation(text.at(last - 1))) {
        --last;
        while (last > first && text.at(last - 1).isSpace())
            --last;
    }
    return text.mid(first, last - first);
}

QString lyricsLineAt(const QString &lyrics, qsizetype start)
{
    if (lyrics.trimmed().isEmpty())
        return {};
    const QStringList lines = splitReplyLines(lyrics);
    const qsizetype lineEndingLength = platform::kLineEnding.size();
    qsizetype offset = 0;
    for (const QString &line : lines) {
        // A start on a line's last position, or just past it, belongs to that line. With lines
        // "ab" and "cd" and a one-character ending, start 3 fails 3 <= 2, so offset becomes 3, and
        // 3 <= 5 picks "cd".
        if (start <= offset + line.size())
            return line.trimmed();
        offset += line.size() + lineEndingLength;
    }
    // Splitting non-blank lyrics yields at least one line, so back() always has an element here.
    return lines.back().trimmed();
}

} // namespace workflow
