#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <thread>

// A Hunspell dictionary for one language in an Enchant configuration folder,
// whose word file is a named pipe: whoever loads it waits for the words as
// the test lets them through. Once a loader has opened the pipe, the first
// half of the words goes in, and the rest follows on release(), so a test
// holds the loading half-way for as long as it needs. Should release() not
// come within a stage's patience, the rest goes in all the same, so that a
// test whose thread waits for the load fails instead of hanging.
class PipedDictionary {
public:
    PipedDictionary(const QString &configFolder, const QString &language, const QStringList &words);
    ~PipedDictionary();
    PipedDictionary(const PipedDictionary &) = delete;
    PipedDictionary &operator=(const PipedDictionary &) = delete;

    // Whether a loader has opened the pipe: it has the first half of the
    // words and waits for the rest.
    bool isLoaderWaiting() const { return m_halfWritten; }
    void release();

private:
    void feed(const QStringList &words);

    QString m_affixPath;
    QString m_wordPath;
    std::atomic<bool> m_halfWritten = false;
    std::atomic<bool> m_stop = false;
    std::promise<void> m_released;
    std::future<void> m_releasedSignal = m_released.get_future();
    bool m_releaseSent = false;
    std::thread m_writer;
};
