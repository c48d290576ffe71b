/*
 * The constructor writes an affix file holding only the encoding line, makes the word file a FIFO
 * and starts a writer thread. That thread waits for a loader to open the pipe, writes the word
 * count and the first half, then waits on the promise that release() fulfils, or on
 * kStagePatience, before writing the rest. The destructor ends the polling and the wait and joins
 * the thread, then removes both files.
 */
#include "PipedDictionary.h"

#include "StagePatience.h"

#include "platform/base/WriteAll.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

PipedDictionary::PipedDictionary(const QString &configFolder, const QString &language, const QStringList &words)
{
    const QString folder = configFolder + QStringLiteral("/enchant/hunspell");
    QDir().mkpath(folder);
    m_affixPath = folder + u'/' + language + QStringLiteral(".aff");
    m_wordPath = folder + u'/' + language + QStringLiteral(".dic");
    QFile affixes(m_affixPath);
    if (!affixes.open(QIODevice::WriteOnly | QIODevice::Truncate) || affixes.write("SET UTF-8\n") < 0)
        qFatal("cannot write %s", qPrintable(m_affixPath));
    QFile::remove(m_wordPath);
    if (::mkfifo(QFile::encodeName(m_wordPath).constData(), 0600) != 0)
        qFatal("cannot make the pipe %s", qPrintable(m_wordPath));
    m_writer = std::thread([this, words] { feed(words); });
}

PipedDictionary::~PipedDictionary()
{
    m_stop = true;
    release();
    m_writer.join();
    QFile::remove(m_wordPath);
    QFile::remove(m_affixPath);
}

void PipedDictionary::release()
{
    // std::exchange lets release() be called any number of times, the destructor's call included,
    // while the promise is set only once; a second set_value would throw.
    if (!std::exchange(m_releaseSent, true))
        m_released.set_value();
}

void PipedDictionary::feed(const QStringList &words)
{
    // Opening the writing end succeeds only once a loader holds the reading
    // end. The writer waits for it as long as the pipe exists: a loader
    // that came after the writer had given up would wait for words forever.
    const QByteArray path = QFile::encodeName(m_wordPath);
    int fd = -1;
    while (fd < 0 && !m_stop) {
        // With O_NONBLOCK, opening a FIFO's writing end fails with ENXIO while no reader holds it,
        // so this polls and can still notice m_stop instead of blocking.
        fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            std::this_thread::sleep_for(1ms);
    }
    if (fd < 0)
        return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Example: five words give half 2, so the head is "5\n" and the first two words, and the rest
    // holds the other three.
    const qsizetype half = words.size() / 2;
    const QByteArray head = QByteArray::number(words.size()) + '\n' + words.mid(0, half).join(u'\n').toUtf8() + '\n';
    m_halfWritten = platform::writeAll(fd, head.constData(), head.size()) == 0;
    m_releasedSignal.wait_for(kStagePatience);
    const QByteArray rest = words.mid(half).join(u'\n').toUtf8() + '\n';
    platform::writeAll(fd, rest.constData(), rest.size());
    ::close(fd);
}
