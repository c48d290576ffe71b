#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Opens the reading end of a pipe after a while, so that a save that waits
// for a reader ends and fails its test instead of hanging it.
class PipeReaderLater {
public:
    explicit PipeReaderLater(const QString &path);
    ~PipeReaderLater();
    PipeReaderLater(const PipeReaderLater &) = delete;
    PipeReaderLater &operator=(const PipeReaderLater &) = delete;

private:
    void readLater(const QByteArray &name);

    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};
