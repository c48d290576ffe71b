#pragma once

#include "platform/files/Descriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace platform {

// The file that a path leads to, found or yet to be made, as the system
// reaches it: every link on the way followed, ".." taken from the folder a
// link really is in. The path is walked once, a name at a time from the
// folder reached so far, and the file is held as that folder, open, and its
// bare name: whatever the path's names lead to later, the save works in the
// folder it checked. The new file replaces the target in its own folder, and
// the links stay as they are. A link in a folder that everyone may write but
// only owners may empty (such as /tmp) is followed only where it is the
// writer's or the folder owner's, as the system does where it protects links:
// a stranger's link there may lead onto the writer's own file. A file found
// is held open for as long as the target lives, so that no other file can
// take its device and inode numbers meanwhile: comparing them means what it
// says. Raises RuntimeException with the system's reason where the path
// leads to no place for a file, a chain of more than 40 links included, and
// SaveFailure where a stranger's link in such a folder is not followed.
class SaveTarget {
public:
    explicit SaveTarget(const QString &path);

    // The folder that holds the file, open only to find names in it.
    int folder() const { return m_folder.get(); }
    const QByteArray &name() const { return m_name; }
    // The status of the file found, as it is now (its names counted now,
    // its owner now), never of a link; nothing where no file of the name
    // was there.
    std::optional<struct stat> existing() const;

    // Raises SaveFailure where the name no longer leads to the file found.
    void requireInPlace() const;

    // Opens the file found by its name in its folder, never through a link,
    // with the access flags given; it never waits for a reader nor for
    // another program to give up its lease on the file, and never becomes
    // the controlling terminal. Gives -1, with errno set, where it cannot.
    // Raises SaveFailure where another file has taken the name since the
    // walk or the file was moved or deleted, and RuntimeException with words
    // where a lease is held.
    Descriptor openExisting(int flags) const;

private:
    void enter(Descriptor folder, QString shownFolder);
    // Raises SaveFailure where the status given is of another file than the
    // one found.
    void requireTheFileFound(const struct stat &other) const;

    Descriptor m_folder;
    // The folder's path, only to name a link in a message.
    QString m_shownFolder;
    QByteArray m_name;
    // The file found, held only to find it again (O_PATH).
    Descriptor m_file;
};

} // namespace platform
