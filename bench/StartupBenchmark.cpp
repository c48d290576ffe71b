// Times the program's start and its first keys, side by side with a floor: a
// plain Qt Widgets window with the same kinds of controls (FloorWindow), in
// the same run. Each measurement is a fresh child process, the two kinds
// taking turns so that both see the same machine load. A child reports:
//   - the first frame: from launching the process to the main window's first
//     paint done, with the CPU time, the peak memory (VmHWM) and the number
//     of threads by then;
//   - the first and the second key typed into the lyrics, right after a
//     click into them: from posting the key to its paint done.
// The platform is the environment's QT_QPA_PLATFORM; when unset, offscreen
// on a 1920 by 1080 screen, where the window opens at its design size.
//
//   startup_benchmark [runs per kind, default 100]

#include "tests/support/PeakMemory.h"

#include "app/Startup.h"
#include "bench/FloorWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kChildOption = QStringLiteral("--child");
const QString kFloor = QStringLiteral("floor");
const QString kQuillbrook = QStringLiteral("quillbrook");
constexpr int kPatienceMs = 30'000;

double processCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

// Calls back once a paint of the widget is done.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget &widget, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued behind the paint, which the event loop finishes first.
            QTimer::singleShot(0, this, m_painted);
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

// Drives a child: watches for the first paint of a main window, reports the
// frame, clicks into the lyrics, types two keys and reports them, then ends
// the child.
class ChildProbe : public QObject {
public:
    explicit ChildProbe(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QMainWindow *>(watched);
        if (!m_window && event->type() == QEvent::Paint && window) {
            m_window = window;
            QTimer::singleShot(0, this, [this] { frameShown(); });
        }
        return false;
    }

private:
    void frameShown()
    {
        std::printf("frame %lld %.3f %lld\n", static_cast<long long>(processMemoryKiB()), processCpuMs(),
                    static_cast<long long>(processMemoryKiB("Threads")));
        std::fflush(stdout);
        m_lyrics = m_window->findChild<QPlainTextEdit *>(QStringLiteral("txtLyrics"));
        if (!m_lyrics) {
            std::fputs("no lyrics to type into\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        click();
        // What the click repaints is done before the first key.
        QCoreApplication::processEvents();
        typeKey();
    }

    void click()
    {
        QWidget &viewport = *m_lyrics->viewport();
        const QPointF at = viewport.rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, at, viewport.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&viewport, &mouse);
        }
    }

    void typeKey()
    {
        m_keyClock.start();
        m_watch = std::make_unique<PaintWatch>(*m_lyrics->viewport(), [this] { keyShown(); });
        QCoreApplication::postEvent(m_lyrics, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(m_lyrics, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    }

    void keyShown()
    {
        m_keyMs.push_back(m_keyClock.nsecsElapsed() / 1e6);
        if (m_keyMs.size() < 2) {
            typeKey();
            return;
        }
        std::printf("keys %.3f %.3f\n", m_keyMs[0], m_keyMs[1]);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QMainWindow *m_window = nullptr;
    QPlainTextEdit *m_lyrics = nullptr;
    std::unique_ptr<PaintWatch> m_watch;
    QElapsedTimer m_keyClock;
    std::vector<double> m_keyMs;
};

// Set in a child that runs the program through its own entry, which makes
// the application object itself; the probe joins it as soon as it exists.
bool g_probeTheProgram = false;

void probeTheProgram()
{
    if (g_probeTheProgram)
        qApp->installEventFilter(new ChildProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(probeTheProgram)

namespace {

int runChild(int argc, char **argv, const QString &kind)
{
    if (kind == kQuillbrook) {
        // The program's own entry: it starts work before its application
        // object exists.
        g_probeTheProgram = true;
        return startup::launch(argc, argv);
    }
    QApplication application(argc, argv);
    ChildProbe probe;
    application.installEventFilter(&probe);
    FloorWindow window;
    window.show();
    return QApplication::exec();
}

struct Sample {
    double frameMs;
    double frameCpuMs;
    qint64 framePeakKiB;
    int frameThreads;
    double firstKeyMs;
    double secondKeyMs;
};

std::optional<QByteArray> readLine(QProcess &child, const QByteArray &tag)
{
    QByteArray line;
    while (!line.endsWith('\n') && (child.canReadLine() || child.waitForReadyRead(kPatienceMs)))
        line += child.readLine();
    if (!line.startsWith(tag + ' '))
        return std::nullopt;
    return line.mid(tag.size() + 1).trimmed();
}

std::optional<Sample> measure(const QString &kind, const QString &platform)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    child.setProcessEnvironment(environment);

    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {kChildOption, kind});
    const std::optional<QByteArray> frame = readLine(child, "frame");
    const double frameMs = clock.nsecsElapsed() / 1e6;
    const std::optional<QByteArray> keys = frame ? readLine(child, "keys") : std::nullopt;
    child.waitForFinished(kPatienceMs);
    if (!keys) {
        // Qt's own chatter is kept out of the table, but not when it explains a failure.
        std::fputs(child.readAllStandardError().constData(), stderr);
        return std::nullopt;
    }
    const QList<QByteArray> frameFigures = frame->split(' ');
    const QList<QByteArray> keyFigures = keys->split(' ');
    return Sample{frameMs,
                  frameFigures.value(1).toDouble(),
                  frameFigures.value(0).toLongLong(),
                  frameFigures.value(2).toInt(),
                  keyFigures.value(0).toDouble(),
                  keyFigures.value(1).toDouble()};
}

template <typename T>
double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return double(values[values.size() / 2]);
}

double medianOf(const std::vector<Sample> &samples, double (*figure)(const Sample &))
{
    std::vector<double> values;
    for (const Sample &sample : samples)
        values.push_back(figure(sample));
    return median(values);
}

int runBenchmark(int runs)
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QTemporaryDir screenFolder;
    if (platform.isEmpty()) {
        // Qt's offscreen screen is 800 by 600 unless told otherwise.
        const QString screen = screenFolder.filePath(QStringLiteral("screen.json"));
        QFile file(screen);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080}]})") < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(screen));
            return 1;
        }
        platform = QStringLiteral("offscreen:configfile=") + screen;
    }
    std::vector<Sample> floor, quillbrook;
    for (int run = 0; run < runs; ++run) {
        // Alternate which kind goes first, so neither always meets warm caches.
        const bool floorFirst = run % 2 == 0;
        for (const QString &kind : floorFirst ? QStringList{kFloor, kQuillbrook} : QStringList{kQuillbrook, kFloor}) {
            const std::optional<Sample> sample = measure(kind, platform);
            if (!sample) {
                std::fprintf(stderr, "the %s child did not report its frame and keys\n", qPrintable(kind));
                return 1;
            }
            (kind == kFloor ? floor : quillbrook).push_back(*sample);
        }
    }

    const struct {
        const char *name;
        double (*figure)(const Sample &);
    } rows[] = {
        {"first frame (ms)", [](const Sample &s) { return s.frameMs; }},
        {"CPU to first frame (ms)", [](const Sample &s) { return s.frameCpuMs; }},
        {"peak memory at frame (MiB)", [](const Sample &s) { return s.framePeakKiB / 1024.0; }},
        {"threads at frame", [](const Sample &s) { return double(s.frameThreads); }},
        {"first key (ms)", [](const Sample &s) { return s.firstKeyMs; }},
        {"second key (ms)", [](const Sample &s) { return s.secondKeyMs; }},
    };
    std::printf("Start-up and the first keys into the lyrics, %s, %d runs each, medians\n\n",
                qPrintable(platform.section(u':', 0, 0)), runs);
    std::printf("%-28s %10s %12s %8s\n", "", "floor", "Quillbrook", "ratio");
    for (const auto &row : rows) {
        const double f = medianOf(floor, row.figure);
        const double q = medianOf(quillbrook, row.figure);
        std::printf("%-28s %10.2f %12.2f %8.2f\n", row.name, f, q, q / f);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == kChildOption)
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    // Fewer starts leave medians that move by more than the two windows differ.
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    if (runs < 1) {
        std::fprintf(stderr, "usage: %s [runs per kind, at least 1]\n", argv[0]);
        return 2;
    }
    return runBenchmark(runs);
}
