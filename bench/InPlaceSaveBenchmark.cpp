// Times saving 912 bytes of lyrics over a file of two names (a hard link),
// which is written in place, for old files of 1 MB, 100 MB and 1 GB: the
// time and the memory should follow the lyrics, not the old file. The old
// files are sparse unless "--written" is given; then every byte of them is
// written out and synced before each save (slow, and 1 GB a run on the disk).
// For each size it gives the median, least and most time of the runs and the
// most the process's resident memory rose during a save.
//
//   in_place_save_benchmark [runs] [--written]

#include "platform/base/Exceptions.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/FileSaving.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kMegabyte = 1000 * 1000;
constexpr qsizetype kLyricsLength = 912;
constexpr qsizetype kBlock = 1024 * 1024;

// A figure of /proc/self/status in KiB, or -1.
qint64 statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ':';
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

QByteArray linesOf(qsizetype length, char letter)
{
    const QByteArray line = QByteArray(63, letter) + '\n';
    return line.repeated(length / line.size() + 1).left(length);
}

// The old file at its length: old text at its start, the rest a hole or
// written out in full, on the disk.
bool makeOldFile(const QByteArray &path, qint64 length, bool written)
{
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const QByteArray block = linesOf(kBlock, 'o');
    bool done = true;
    for (qint64 at = 0; done && at < (written ? length : qint64(kBlock)); at += kBlock)
        done = ::pwrite(file, block.constData(), std::min<qint64>(kBlock, length - at), at) > 0;
    done = done && ::ftruncate(file, length) == 0 && ::fsync(file) == 0;
    return ::close(file) == 0 && done;
}

struct Figures {
    double medianMs;
    double leastMs;
    double mostMs;
    qint64 mostRiseKiB;
};

std::optional<Figures> measure(const QDir &folder, qint64 length, int runs, bool written)
{
    const QByteArray path = QFile::encodeName(folder.filePath("song.txt"));
    const QByteArray otherName = QFile::encodeName(folder.filePath("other name.txt"));
    const QByteArray lyrics = linesOf(kLyricsLength, 'x');
    platform::DiskWrites disk;
    std::vector<double> times;
    qint64 mostRise = 0;
    for (int run = 0; run < runs; ++run) {
        ::unlink(otherName.constData());
        if (!makeOldFile(path, length, written) || ::link(path.constData(), otherName.constData()) != 0) {
            std::fprintf(stderr, "cannot make the old file: %s\n", std::strerror(errno));
            return std::nullopt;
        }
        std::ofstream("/proc/self/clear_refs") << "5";
        const qint64 before = statusKiB("VmRSS");
        QElapsedTimer timer;
        timer.start();
        try {
            platform::saveFileSafely(QFile::decodeName(path), lyrics, disk);
        } catch (const platform::RuntimeException &error) {
            std::fprintf(stderr, "the save failed: %s\n", qPrintable(error.message()));
            return std::nullopt;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        mostRise = std::max(mostRise, statusKiB("VmHWM") - before);
    }
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times.front(), times.back(), mostRise};
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 10;
    bool written = false;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--written") == 0)
            written = true;
        else
            runs = std::max(1, std::atoi(argv[index]));
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no folder for the files\n");
        return 1;
    }
    std::printf("%d bytes of lyrics saved in place over an old file (%s), %d runs\n", int(kLyricsLength),
                written ? "written out" : "sparse", runs);
    std::printf("%-10s %10s %10s %10s %16s\n", "old file", "median ms", "least ms", "most ms", "memory rise KiB");
    for (const qint64 length : {1 * kMegabyte, 100 * kMegabyte, 1000 * kMegabyte}) {
        const std::optional<Figures> figures = measure(QDir(folder.path()), length, runs, written);
        if (!figures)
            return 1;
        std::printf("%7lld MB %10.2f %10.2f %10.2f %16lld\n", length / kMegabyte, figures->medianMs, figures->leastMs,
                    figures->mostMs, figures->mostRiseKiB);
    }
    return 0;
}
