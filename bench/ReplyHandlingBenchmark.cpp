// Times the handling of a long reply into its list: a song-map reply into
// the sections and a suggestions reply into the suggestions, on the
// offscreen platform with the main window open. The target is under 100 ms
// for 10,000 lines, with the time growing linearly: ten times the lines
// take at most twelve times as long.
//
//   reply_handling_benchmark [Google Benchmark options]

#include "main_window/winMain.h"
#include "platform/base/LineEnding.h"
#include "workflow/LyricWorkflow.h"
#include "workflow/ReplyRouting.h"
#include "workflow/RequestKind.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QString reply(qint64 lines, const QString &linePattern)
{
    QStringList text;
    text.reserve(lines);
    for (qint64 line = 0; line < lines; ++line)
        text << linePattern.arg(line);
    return text.join(platform::kLineEnding);
}

void handleReply(benchmark::State &state, const QString &kind, const QString &linePattern)
{
    winMain window;
    LyricWorkflow *lyricWorkflow = new LyricWorkflow(window);
    lyricWorkflow->Opening();
    window.show();
    QApplication::processEvents();
    const QString text = reply(state.range(0), linePattern);

    for (auto _ : state) {
        state.PauseTiming();
        window.setMActiveRequest(kind);
        window.setMIsBusy(true);
        state.ResumeTiming();

        workflow::HandleAssistantResponse(window, text);
    }
    state.SetComplexityN(state.range(0));
}

void songMapReply(benchmark::State &state)
{
    handleReply(state, workflow::RequestKind::Outline,
                QStringLiteral("Section %1 || Purpose of the section | Energy note, rising"));
}

void suggestionsReply(benchmark::State &state)
{
    handleReply(state, workflow::RequestKind::Lines,
                QStringLiteral("%1. Under the neon rain we keep on walking home"));
}

BENCHMARK(songMapReply)
    ->Name("Song-map reply")
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(suggestionsReply)
    ->Name("Suggestions reply")
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
