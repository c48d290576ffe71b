#include "platform/files/SaveTarget.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/SaveFailure.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// As many links in a row as the system follows before it gives up.
constexpr int kMostLinksFollowed = 40;

const QString kTakenPlace =
    QStringLiteral("Another file took this file's place during the save. Nothing was written.");

const QString kLeased = QStringLiteral(
    "Another program holds a lease on this file and has been asked to give it up; try the save again in a moment");

SaveFailure othersLinkInSharedFolder(const QString &link)
{
    return SaveFailure(QStringLiteral("The link \"%1\" belongs to someone else in a shared folder, so it was not "
                                      "followed. Nothing was written.")
                           .arg(QDir::toNativeSeparators(link)));
}

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + '/' + name;
}

QString parentOf(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return folder.left(std::max<qsizetype>(slash, 1));
}

// A folder or other entry, held only to find it again (O_PATH): a
// descriptor that reads or writes nothing, and that a folder the writer may
// search but not read still gives.
Descriptor openToFind(int folder, const char *name, int flags = 0)
{
    return Descriptor(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC | flags));
}

// The system's rule for links in a folder that everyone may write but only
// owners may empty: there a link is followed only where it is the
// follower's or the folder owner's.
bool mayFollow(int folder, const struct stat &link)
{
    struct stat status {};
    requireSystemSuccess(::fstat(folder, &status) == 0);
    const bool shared = (status.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// The text of the link held open, read from the link itself.
QString linkText(int link)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(link, "", text, sizeof text);
    requireSystemSuccess(length >= 0);
    return QFile::decodeName(QByteArray(text, length));
}

bool isSameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

void SaveTarget::enter(Descriptor folder, QString shownFolder)
{
    requireSystemSuccess(folder.get() >= 0);
    m_folder = std::move(folder);
    m_shownFolder = std::move(shownFolder);
}

// The folder reached so far holds no link, so ".." is its parent, by name
// as on the disk.
SaveTarget::SaveTarget(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        enter(openToFind(AT_FDCWD, "/", O_DIRECTORY), QStringLiteral("/"));
    else
        enter(openToFind(AT_FDCWD, ".", O_DIRECTORY), QDir::currentPath());
    QStringList rest = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int followed = 0; !rest.isEmpty();) {
        const QString name = rest.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            enter(openToFind(m_folder.get(), "..", O_DIRECTORY), parentOf(m_shownFolder));
            continue;
        }
        const QByteArray encoded = QFile::encodeName(name);
        Descriptor entry = openToFind(m_folder.get(), encoded.constData());
        if (entry.get() < 0 && errno == ENOENT && rest.isEmpty()) {
            m_name = encoded;
            return;
        }
        requireSystemSuccess(entry.get() >= 0);
        struct stat status {};
        requireSystemSuccess(::fstat(entry.get(), &status) == 0);
        if (!S_ISLNK(status.st_mode)) {
            if (rest.isEmpty() && !S_ISDIR(status.st_mode)) {
                m_name = encoded;
                m_file = std::move(entry);
                return;
            }
            if (!S_ISDIR(status.st_mode))
                throw RuntimeException(systemReason(ENOTDIR));
            enter(std::move(entry), inFolder(m_shownFolder, name));
            continue;
        }
        if (followed++ == kMostLinksFollowed)
            throw RuntimeException(systemReason(ELOOP));
        if (!mayFollow(m_folder.get(), status))
            throw othersLinkInSharedFolder(inFolder(m_shownFolder, name));
        const QString text = linkText(entry.get());
        rest = text.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
        if (text.startsWith(QLatin1Char('/')))
            enter(openToFind(AT_FDCWD, "/", O_DIRECTORY), QStringLiteral("/"));
    }
    // The path ends at a folder.
    throw RuntimeException(systemReason(EISDIR));
}

std::optional<struct stat> SaveTarget::existing() const
{
    if (m_file.get() < 0)
        return std::nullopt;
    struct stat status {};
    requireSystemSuccess(::fstat(m_file.get(), &status) == 0);
    return status;
}

void SaveTarget::requireInPlace() const
{
    struct stat named {};
    if (::fstatat(m_folder.get(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            throw SaveFailure(kFileGone);
        requireSystemSuccess(false);
    }
    requireTheFileFound(named);
}

void SaveTarget::requireTheFileFound(const struct stat &other) const
{
    const std::optional<struct stat> found = existing();
    if (!found || !isSameFile(other, *found))
        throw SaveFailure(kTakenPlace);
}

Descriptor SaveTarget::openExisting(int flags) const
{
    Descriptor file(::openat(m_folder.get(), m_name.constData(),
                             flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ELOOP)
            throw SaveFailure(kTakenPlace);
        // A pipe put in the file's place refuses a write that cannot wait
        // for a reader (ENXIO): that is no failure of the file's own.
        requireInPlace();
        // The open does not wait out another program's lease either: the
        // system has asked that program to give it up meanwhile.
        if (error == EWOULDBLOCK && S_ISREG(existing()->st_mode))
            throw RuntimeException(kLeased);
        errno = error;
        return file;
    }
    struct stat opened {};
    requireSystemSuccess(::fstat(file.get(), &opened) == 0);
    requireTheFileFound(opened);
    return file;
}

} // namespace platform
