/*
 * A thread started with the object waits three seconds, or until the destructor sets m_stop, then
 * opens the pipe's reading end without blocking and reads until the writer closes it or ten
 * seconds pass. The lock stays held while draining, so the destructor's stop waits for the drain
 * to end.
 */
#include "PipeReaderLater.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

PipeReaderLater::PipeReaderLater(const QString &path)
    : m_thread([this, name = QFile::encodeName(path)] { readLater(name); })
{
}

PipeReaderLater::~PipeReaderLater()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_thread.join();
}

void PipeReaderLater::readLater(const QByteArray &name)
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns true only when m_stop was set, so a stop within the three
    // seconds skips the open entirely.
    if (m_stopped.wait_for(lock, std::chrono::seconds(3), [this] { return m_stop; }))
        return;
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    if (reader < 0)
        return;
    // Drain until the writer is gone.
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t count = ::read(reader, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(reader);
}
