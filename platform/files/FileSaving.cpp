#include "platform/files/FileSaving.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileRewrite.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/SaveTarget.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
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

QString folderNotSynced(int error, bool replacing)
{
    return QStringLiteral("The folder could not be synced to the disk (%1). %2, but a power cut could still "
                          "undo the save.")
        .arg(systemReason(error),
             replacing ? QStringLiteral("The new file may already be in place of the existing one")
                       : QStringLiteral("The new file may already be there"));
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

void requireAllWritten(DiskWrites &disk, int descriptor, const QByteArray &bytes)
{
    if (const int error = disk.writeAll(descriptor, bytes.constData(), bytes.size()))
        throw RuntimeException(systemReason(error));
}

bool isPipeOrSocket(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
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
void writeToDevice(DiskWrites &disk, const QString &path, const QByteArray &bytes)
{
    Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    requireSystemSuccess(file.get() >= 0);
    struct stat opened {};
    requireSystemSuccess(::fstat(file.get(), &opened) == 0);
    if (isPipeOrSocket(opened.st_mode))
        throw RuntimeException(kNotAFile);
    requireSystemSuccess(::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) == 0);
    requireAllWritten(disk, file.get(), bytes);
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

// The mode a replacement is made with: the old file's own where that needs
// no later change, which some file systems refuse or ignore. That is where
// - the new file takes the old one's group anyway,
// - the group bits are no access list's mask, which may grant the group more
//   than the list does, and
// - the owner may write, so that the attributes can still be copied.
// Elsewhere 0600: the new file lets nobody in whom the old one kept out
// until it takes the old file's mode.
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
// that leaves the old file as it was, and no new file behind. Gives false,
// with nothing written, where the new file could not be the same file to
// everyone who uses the old one: it could not keep the owner or take the
// mode, or the old file has other names that would keep the old text.
bool replaceWhole(DiskWrites &disk, const SaveTarget &target, const struct stat *old, const QByteArray &bytes)
{
    const QString path = target.place.joined();
    const Descriptor folder(
        ::open(QFile::encodeName(target.place.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    requireSystemSuccess(folder.get() >= 0);
    struct stat folderStatus {};
    requireSystemSuccess(::fstat(folder.get(), &folderStatus) == 0);

    ReplacementFile file(folder.get(), replacementMode(path, old, folderStatus));
    if (file.creationError() != 0)
        throw RuntimeException(creationRefused(file.creationError(), target, old != nullptr));
    if (old) {
        if (stickyFolderForbidsReplacing(file.descriptor(), folderStatus, *old))
            throw RuntimeException(kFolderKeepsOthersFiles);
        if (old->st_nlink > 1)
            return false;
        switch (keepOwnership(file.descriptor(), *old)) {
        case Ownership::Kept:
            break;
        case Ownership::OwnerNotKept:
            return false;
        case Ownership::GroupNotKept:
            throw RuntimeException(groupCannotBeKept(old->st_gid));
        }
        keepExtendedAttributes(path, file.descriptor());
        if (!keepMode(file.descriptor(), *old))
            return false;
    }
    requireAllWritten(disk, file.descriptor(), bytes);
    requireSystemSuccess(disk.sync(file.descriptor()) == 0);
    if (const int error = file.linkIntoFolder(); error != 0)
        throw RuntimeException(error == EEXIST ? kNoFreeName : systemReason(error));
    file.close();
    if (!file.replace(QFile::encodeName(target.place.name)))
        throw RuntimeException(systemReason(errno));
    if (disk.sync(folder.get()) != 0)
        throw RuntimeException(folderNotSynced(errno, old != nullptr));
    return true;
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes, DiskWrites &disk)
{
    const SaveTarget target = saveTargetOf(path);
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(target.place.joined()).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw RuntimeException(systemReason(errno));
    if (exists && isPipeOrSocket(old.st_mode))
        throw RuntimeException(kNotAFile);
    if (exists && S_ISDIR(old.st_mode))
        throw RuntimeException(systemReason(EISDIR));
    if (exists && !S_ISREG(old.st_mode)) {
        writeToDevice(disk, target.place.joined(), bytes);
        return;
    }
    if (exists)
        requireWritable(target.place.joined(), old);
    if (!replaceWhole(disk, target, exists ? &old : nullptr, bytes))
        rewriteFile(disk, target.place.joined(), bytes);
}

} // namespace platform
