#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>

// A small file system, mounted over a fresh folder in a mount namespace of
// this thread's own, so that nothing outside the test ever sees it. The save
// runs on this thread, so it writes to the small file system.
class SmallFileSystem {
public:
    // A tmpfs; a limit of 0 files means no limit.
    SmallFileSystem(qsizetype bytes, int files);
    // A file system in an image on a loop device, for what only a disk's
    // own file system does: made by mkfs.<type> with the arguments given
    // before the image, and mounted with the options given.
    struct OnDisk {
        QString type;
        QStringList formatting;
        QByteArray options = {};
    };
    // With blocks of the size given (0 for what mkfs.ext4 picks), and that
    // share of them that only the reserve's user and group (root) may use.
    static OnDisk ext4(int blockBytes = 0, int percentKeptForRoot = 0);
    static OnDisk btrfs();
    static OnDisk xfs();
    SmallFileSystem(const OnDisk &kind, qsizetype bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // Why the file system could not be made, if it could not.
    const std::optional<std::string> &failure() const { return m_failure; }
    QString path() const { return m_folder.path(); }

private:
    bool enterOwnMountNamespace();
    // Makes the image and attaches it to a loop device, given by its name
    // and open; gives why it could not, if it could not.
    std::optional<std::string> attachImage(const OnDisk &kind, qsizetype bytes, QByteArray &device, int &loop);

    QTemporaryDir m_folder;
    QTemporaryDir m_imageFolder;
    int m_home = -1;
    bool m_unshared = false;
    bool m_mounted = false;
    std::optional<std::string> m_failure;
};
