#include "workflow/LyricsAssembly.h"

#include "main_window/winMain.h"
#include "platform/base/LineEnding.h"
#include "platform/base/Text.h"
#include "platform/base/UnhandledException.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/ButtonStates.h"
#include "workflow/ControlHooks.h"
#include "workflow/SelectionReaders.h"

#include <QStringList>

namespace workflow {

namespace {

// The lyrics with the addition at their end: blank lyrics give the addition
// alone; otherwise the trailing whitespace goes and the separator stands
// between the last visible character and the addition.
QString withAddition(const QString &lyrics, const QString &separator, const QString &addition)
{
    if (platform::isBlank(lyrics))
        return addition;
    return platform::trimRight(lyrics) + separator + addition;
}

// Replaces the lyrics by the addition appended to them. The text area puts
// the caret after the last character with nothing selected and shows it.
void appendToLyrics(winMain &window, const QString &separator, const QString &addition)
{
    if (platform::DesktopTextArea *lyrics = window.txtLyrics())
        lyrics->SetText(withAddition(lyrics->Text(), separator, addition));
}

} // namespace

LyricsAssembly::LyricsAssembly(winMain &window, QObject *parent)
    : QObject(parent), m_window(window)
{
    hookPressed(window.btnInsertSection(), this, [this] { AppendSectionTagToLyrics(); });
    hookPressed(window.btnAcceptLine(), this,
                [this] { AppendLineToLyrics(SelectedSuggestionText(m_window)); });
    hookPressed(window.btnAcceptAll(), this, [this] { AppendAllSuggestionsToLyrics(); });

    // A selection in the lyrics gives the word tools their word.
    if (platform::DesktopTextArea *lyrics = window.txtLyrics()) {
        connect(lyrics, &platform::DesktopTextArea::SelectionChanged, this,
                [this] { platform::callGuarded([this] { UpdateButtonStates(m_window); }); });
    }
}

void LyricsAssembly::AppendLineToLyrics(const QString &line)
{
    if (platform::isBlank(line))
        return;
    appendToLyrics(m_window, platform::kLineEnding, line);
}

void LyricsAssembly::AppendAllSuggestionsToLyrics()
{
    platform::DesktopListBox *suggestions = m_window.lstSuggestions();
    if (!suggestions)
        return;

    // Appending the rows one by one would copy the whole lyrics once per row.
    // Every appended row is trimmed, so after the first one nothing is left
    // to strip, and the result is the rows joined by line endings, appended once.
    QStringList lines;
    const int last = suggestions->LastRowIndex();
    for (int row = 0; row <= last; ++row) {
        const QString line = platform::trim(suggestions->CellTextAt(row, 0));
        if (!line.isEmpty())
            lines << line;
    }
    if (!lines.isEmpty())
        appendToLyrics(m_window, platform::kLineEnding, lines.join(platform::kLineEnding));
}

void LyricsAssembly::AppendSectionTagToLyrics()
{
    const QString name = SelectedSectionName(m_window);
    if (name.isEmpty())
        return;
    // An empty line sets the new section apart from the lines before it.
    appendToLyrics(m_window, platform::kLineEnding + platform::kLineEnding,
                   QLatin1Char('[') + name + QLatin1Char(']'));
}

void LyricsAssembly::SuggestionsDoublePressed()
{
    platform::DesktopListBox *suggestions = m_window.lstSuggestions();
    if (!suggestions)
        return;
    const int row = suggestions->SelectedRowIndex();
    if (row < 0)
        return;
    AppendLineToLyrics(platform::trim(suggestions->CellTextAt(row, 0)));
}

} // namespace workflow
