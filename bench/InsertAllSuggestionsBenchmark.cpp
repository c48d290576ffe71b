// Times "Insert All Suggestions": the suggestion rows appended to lyrics that
// already hold 1 MB of text, on the offscreen platform with the main window
// shown. The cost follows the size of the text: the replacement of the 1 MB
// text plus a share that grows linearly with the rows, never rows times
// text. The target is under 100 ms for 5,000 rows. The lyrics are spell
// checked as in the program; each result says whether a dictionary was found.
//
//   insert_all_suggestions_benchmark [Google Benchmark options]

#include "main_window/winMain.h"
#include "platform/base/LineEnding.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/DesktopListBox.h"
#include "platform/ui/DesktopTextArea.h"
#include "workflow/LyricsAssembly.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kExistingLyricsChars = 1024 * 1024;

// About 1 MB of lyrics in lines of ordinary length.
QString existingLyrics()
{
    QString lyrics;
    lyrics.reserve(kExistingLyricsChars);
    for (int line = 0; lyrics.size() < kExistingLyricsChars; ++line) {
        lyrics += QStringLiteral("Line %1 of a long song, under the neon rain we keep on walking")
                      .arg(line)
                      .left(kExistingLyricsChars - lyrics.size());
        if (lyrics.size() < kExistingLyricsChars)
            lyrics += platform::kLineEnding;
    }
    return lyrics;
}

void insertAllSuggestions(benchmark::State &state)
{
    winMain window;
    workflow::LyricsAssembly assembly(window);
    window.show();
    QApplication::processEvents();

    platform::DesktopListBox &suggestions = *window.lstSuggestions();
    for (int row = 0; row < state.range(0); ++row)
        suggestions.AddRow({QStringLiteral("  Suggested line %1, a fresh turn of phrase  ").arg(row)});
    const QString lyrics = existingLyrics();
    platform::DesktopTextArea &area = *window.txtLyrics();
    // Loaded before the timing, as it is by the time a writer inserts suggestions.
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    const bool checking = area.AllowSpellChecking() && checker.isAvailable();

    for (auto _ : state) {
        state.PauseTiming();
        area.SetText(lyrics);
        QApplication::processEvents();
        state.ResumeTiming();

        assembly.AppendAllSuggestionsToLyrics();
    }
    state.counters["lyrics_chars"] = double(area.Text().size());
    state.SetLabel(checking ? "spell checking on, " + checker.language().toStdString()
                            : std::string("spell checking off"));
}

BENCHMARK(insertAllSuggestions)
    ->Name("Insert All Suggestions")
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
