// Times the program's start, from launching the process to the main window
// shown, and its peak memory at that moment, side by side with a bare Qt
// window (QApplication and an empty QMainWindow of the same size) in the
// same run. Each measurement is a fresh child process on the offscreen
// platform; the kinds take turns so that both see the same machine load.
//
//   startup_benchmark [runs per kind, default 15]

#include "tests/support/PeakMemory.h"

#include "app/Startup.h"
#include "main_window/winMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QString kChildOption = QStringLiteral("--child");
const QString kBare = QStringLiteral("bare");
const QString kQuillbrook = QStringLiteral("quillbrook");
constexpr double kTargetRatio = 1.5;

// Watches for the first paint of a main window; once that frame is done it
// prints "shown <peak KiB>" for the parent and ends the child.
class ShownProbe : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow *>(watched)) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                std::printf("shown %lld\n", static_cast<long long>(processMemoryKiB()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runChild(int argc, char **argv, const QString &kind)
{
    QApplication application(argc, argv);
    ShownProbe probe;
    application.installEventFilter(&probe);
    if (kind == kQuillbrook)
        return startup::run(application);
    QMainWindow window;
    window.resize(winMain::kDesignSize);
    window.show();
    return QApplication::exec();
}

struct Sample {
    double milliseconds;
    qint64 peakKiB;
};

std::optional<Sample> measure(const QString &kind)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);

    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {kChildOption, kind});
    QByteArray line;
    while (!line.endsWith('\n') && child.waitForReadyRead(30'000))
        line += child.readLine();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    child.waitForFinished(30'000);
    if (!line.startsWith("shown ")) {
        // Qt's own chatter is kept out of the table, but not when it explains a failure.
        std::fputs(child.readAllStandardError().constData(), stderr);
        return std::nullopt;
    }
    return Sample{elapsed, line.mid(6).trimmed().toLongLong()};
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Summary {
    double medianMs, fastestMs, medianPeakMiB;
};

Summary summarise(const std::vector<Sample> &samples)
{
    std::vector<double> times;
    std::vector<qint64> peaks;
    for (const Sample &sample : samples) {
        times.push_back(sample.milliseconds);
        peaks.push_back(sample.peakKiB);
    }
    return {median(times), *std::min_element(times.begin(), times.end()), median(peaks) / 1024.0};
}

int runBenchmark(int runs)
{
    std::vector<Sample> bare, quillbrook;
    for (int run = 0; run < runs; ++run) {
        // Alternate which kind goes first, so neither always meets warm caches.
        const bool bareFirst = run % 2 == 0;
        for (const QString &kind : bareFirst ? QStringList{kBare, kQuillbrook} : QStringList{kQuillbrook, kBare}) {
            const std::optional<Sample> sample = measure(kind);
            if (!sample) {
                std::fprintf(stderr, "the %s child did not report its window\n", qPrintable(kind));
                return 1;
            }
            (kind == kBare ? bare : quillbrook).push_back(*sample);
        }
    }

    const Summary b = summarise(bare);
    const Summary q = summarise(quillbrook);
    const double timeRatio = q.medianMs / b.medianMs;
    const double memoryRatio = q.medianPeakMiB / b.medianPeakMiB;
    std::printf("Process start to main window shown, offscreen, %d runs each\n\n", runs);
    std::printf("%-16s %14s %14s %18s\n", "", "median (ms)", "fastest (ms)", "peak memory (MiB)");
    std::printf("%-16s %14.1f %14.1f %18.1f\n", "bare Qt window", b.medianMs, b.fastestMs, b.medianPeakMiB);
    std::printf("%-16s %14.1f %14.1f %18.1f\n", "Quillbrook", q.medianMs, q.fastestMs, q.medianPeakMiB);
    std::printf("%-16s %14.2f %14s %18.2f\n\n", "ratio", timeRatio, "", memoryRatio);
    const bool met = timeRatio <= kTargetRatio && memoryRatio <= kTargetRatio;
    std::printf("Target: at most %.1f times the bare window's time and memory: %s\n", kTargetRatio,
                met ? "met" : "NOT met");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == kChildOption)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    if (runs < 1) {
        std::fprintf(stderr, "usage: %s [runs per kind, at least 1]\n", argv[0]);
        return 2;
    }
    return runBenchmark(runs);
}
