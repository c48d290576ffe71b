#include "platform/files/FileSaving.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/ReplacementFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const QString kFolderRefusesSafeSave = QStringLiteral(
    "This folder does not allow a safe save, as no new file can be created in it. "
    "The existing file was left unchanged.");

const QString kFileSystemFull = QStringLiteral(
    "The file system is full: no new file can be created in this folder. The existing file was left unchanged.");

const QString kNoFreeName = QStringLiteral(
    "No free name for a new file was found in this folder. The existing file was left unchanged.");

const QString kNotAFile = QStringLiteral("This is a pipe or a socket, not a file. Nothing was written to it.");

const QString kReadOnlyFile =
    QStringLiteral("This file is read-only, so it is not writable. The existing file was left unchanged.");

const QString kOthersFile = QStringLiteral(
    "This file belongs to someone else and is not writable for you. The existing file was left unchanged.");

const QString kFolderKeepsOthersFiles = QStringLiteral(
    "This folder lets only a file's owner replace it, and the existing file belongs to someone else. "
    "The existing file was left unchanged.");

QString linkedFolderRefusesSafeSave(const QString &folder)
{
    return QStringLiteral("The folder \"%1\" that holds the linked file does not allow a safe save, as no new "
                          "file can be created in it. The existing file was left unchanged.")
        .arg(QDir::toNativeSeparators(folder));
}

QString folderNotSynced(int error)
{
    return QStringLiteral("The folder could not be synced to the disk (%1). The new file may already be in "
                          "place of the existing one, but a power cut could still undo the save.")
        .arg(systemReason(error));
}

QString groupName(gid_t group)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group *found = nullptr;
    if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(group);
}

QString groupCannotBeKept(gid_t group)
{
    return QStringLiteral("The existing file belongs to the group \"%1\", which you are not a member of: "
                          "a new file could not keep that group, and its members would lose access to it. "
                          "The existing file was left unchanged.")
        .arg(groupName(group));
}

// Writes every byte; a short write is retried with the rest, so that a disk
// that fills up reports its own reason.
void writeAll(DiskWrites &disk, int descriptor, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count = disk.write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw RuntimeException(systemReason(count < 0 ? errno : EIO));
        written += count;
    }
}

bool isPipeOrSocket(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
}

// A path split at its last slash.
struct PathInFolder {
    explicit PathInFolder(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        folder = slash < 0 ? QStringLiteral(".") : path.left(std::max<qsizetype>(slash, 1));
        name = path.mid(slash + 1);
    }
    QString joined() const { return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + '/' + name; }

    QString folder;
    QString name;
};

// The path with its folder as the system reaches it: links and ".." in the
// folder followed, never cleaned away as text. A folder that cannot be
// reached is left as it is, for the save to report.
PathInFolder inRealFolder(const QString &path)
{
    PathInFolder place(path);
    if (char *real = ::realpath(QFile::encodeName(place.folder).constData(), nullptr)) {
        place.folder = QFile::decodeName(real);
        std::free(real);
    }
    return place;
}

// The text of the link at the path, if there is a link.
std::optional<QString> linkText(const QString &path)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    if (length < 0)
        return std::nullopt;
    return QFile::decodeName(QByteArray(text, length));
}

// As many links in a row as the system follows before it gives up.
constexpr int kMostLinksFollowed = 40;

struct SaveTarget {
    PathInFolder place;
    // Whether a link led there.
    bool linked;
};

// The file that a chain of links leads to, found or yet to be made, as the
// system reaches it; a name that is no link stands for itself. The new file
// replaces the target in its own folder, and the link stays as it is.
SaveTarget linkTarget(const QString &path)
{
    PathInFolder place = inRealFolder(path);
    for (int followed = 0;; ++followed) {
        const std::optional<QString> text = linkText(place.joined());
        if (!text)
            return {place, followed > 0};
        if (followed == kMostLinksFollowed)
            throw RuntimeException(systemReason(ELOOP));
        place = inRealFolder(text->startsWith(QLatin1Char('/')) ? *text : place.folder + '/' + *text);
    }
}

// Renaming a new file over the old one needs only the folder: the old file's
// own protection is honoured here, as the system judges it for this writer.
void requireWritable(const QString &path, const struct stat &old)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0)
        return;
    if (errno != EACCES)
        throw RuntimeException(systemReason(errno));
    throw RuntimeException(old.st_uid == ::geteuid() ? kReadOnlyFile : kOthersFile);
}

// A device or the like is written in place: renaming a temporary file over
// it would replace the device itself. The open never waits: a pipe that
// took the place of the device since it was looked at is refused.
void writeInPlace(DiskWrites &disk, const QString &path, const QByteArray &bytes)
{
    Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    requireSystemSuccess(file.get() >= 0);
    struct stat opened {};
    requireSystemSuccess(::fstat(file.get(), &opened) == 0);
    if (isPipeOrSocket(opened.st_mode))
        throw RuntimeException(kNotAFile);
    requireSystemSuccess(::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) == 0);
    writeAll(disk, file.get(), bytes);
    file.close();
}

// Whether a sticky folder keeps the writer from replacing the old file:
// there only the owner of the file or of the folder, or root, may do it.
bool stickyFolderForbidsReplacing(int descriptor, const struct stat &folder, const struct stat &old)
{
    struct stat made {};
    return ::fstat(descriptor, &made) == 0 && (folder.st_mode & S_ISVTX) && made.st_uid != 0
        && made.st_uid != old.st_uid && made.st_uid != folder.st_uid;
}

// The mode a replacement is made with. Where it takes the old file's group
// anyway, it is the old file's mode, so that no later change is needed: some
// file systems refuse or ignore one. Not where the group bits are an access
// list's mask, which may grant the file's group more than the list does, nor
// where the mode keeps the owner from writing the attributes still to be
// copied: there, as elsewhere, the new file lets nobody in whom the old one
// kept out until it takes the old file's mode.
mode_t replacementMode(const QString &target, const struct stat *old, const struct stat &folder)
{
    if (!old)
        return 0666;
    const gid_t newGroup = (folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid();
    if (newGroup == old->st_gid && (old->st_mode & S_IWUSR) && !hasAccessList(target))
        return old->st_mode & 0777;
    return 0600;
}

// Why no new file could be made beside the old one. An old file being
// replaced has passed requireWritable(): it would take the text in place,
// yet nothing is written all the same, as writing over it directly would
// lose it to any failure.
QString creationRefused(int error, const SaveTarget &target, bool replacing)
{
    if (error == EEXIST)
        return kNoFreeName;
    if (replacing && error == ENOSPC)
        return kFileSystemFull;
    if (!replacing || (error != EACCES && error != EPERM))
        return systemReason(error);
    return target.linked ? linkedFolderRefusesSafeSave(target.place.folder) : kFolderRefusesSafeSave;
}

// The whole text goes to a new file beside the old one, which takes its
// place only once every byte and the file's mode are on the disk; then the
// folder is synced, so that the change of place lasts too. A failure before
// that leaves the old file as it was, and no new file behind.
void replaceWhole(DiskWrites &disk, const SaveTarget &target, const struct stat *old, const QByteArray &bytes)
{
    const QString path = target.place.joined();
    const Descriptor folder(
        ::open(QFile::encodeName(target.place.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    requireSystemSuccess(folder.get() >= 0);
    struct stat folderStatus {};
    requireSystemSuccess(::fstat(folder.get(), &folderStatus) == 0);

    ReplacementFile file(folder.get(), replacementMode(path, old, folderStatus));
    if (file.error() != 0)
        throw RuntimeException(creationRefused(file.error(), target, old != nullptr));
    const bool stickyRefusal = old && stickyFolderForbidsReplacing(file.descriptor(), folderStatus, *old);
    if (old) {
        if (!keepOwnership(file.descriptor(), *old))
            throw RuntimeException(stickyRefusal ? kFolderKeepsOthersFiles : groupCannotBeKept(old->st_gid));
        keepExtendedAttributes(path, file.descriptor());
        keepMode(file.descriptor(), *old);
    }
    writeAll(disk, file.descriptor(), bytes);
    requireSystemSuccess(disk.sync(file.descriptor()) == 0);
    if (const int error = file.name(); error != 0)
        throw RuntimeException(error == EEXIST ? kNoFreeName : systemReason(error));
    file.close();
    if (!file.replace(QFile::encodeName(target.place.name)))
        throw RuntimeException(stickyRefusal ? kFolderKeepsOthersFiles : systemReason(errno));
    if (disk.sync(folder.get()) != 0)
        throw RuntimeException(folderNotSynced(errno));
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes, DiskWrites &disk)
{
    const SaveTarget target = linkTarget(path);
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(target.place.joined()).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw RuntimeException(systemReason(errno));
    if (exists && isPipeOrSocket(old.st_mode))
        throw RuntimeException(kNotAFile);
    if (exists && S_ISDIR(old.st_mode))
        throw RuntimeException(systemReason(EISDIR));
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(disk, target.place.joined(), bytes);
        return;
    }
    if (exists)
        requireWritable(target.place.joined(), old);
    replaceWhole(disk, target, exists ? &old : nullptr, bytes);
}

} // namespace platform
