#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>

// A tmpfs of the given size, mounted over a fresh folder in a mount
// namespace of this thread's own, so that nothing outside the test ever sees
// it. The save runs on this thread, so it writes to the small file system.
class SmallFileSystem {
public:
    // A limit of 0 files means no limit.
    SmallFileSystem(qsizetype bytes, int files);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // Why the file system could not be made, if it could not.
    const std::optional<std::string> &failure() const { return m_failure; }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    int m_home = -1;
    bool m_unshared = false;
    bool m_mounted = false;
    std::optional<std::string> m_failure;
};
