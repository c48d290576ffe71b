#include "platform/files/FileSaving.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileRewrite.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/SaveFailure.h"
#include "platform/files/SaveTarget.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kExistingFileUnchanged = QStringLiteral("The existing file was left unchanged.");

const QString kFileSystemFull = QStringLiteral("The file system is full: no new file can be created in this folder");

const QString kNoFreeName = QStringLiteral("No free name for a new file was found in this folder");

const QString kNotAFile = QStringLiteral("This is a pipe or a socket, not a file. Nothing was written to it.");

const QString kReadOnlyFile = QStringLiteral("This file is read-only");

const QString kOthersFile = QStringLiteral("This file belongs to someone else and is not writable for you");

const QString kFolderKeepsOthersFiles = QStringLiteral(
    "This folder lets only a file's owner replace it, and the existing file belongs to someone else");

// What the rename or link did, which only the folder's sync makes last.
QString whatAPowerCutMayUndo(bool replacing)
{
    return replacing ? QStringLiteral("The new file is in place of the existing one, but after a power cut the "
                                      "existing one may be back.")
                     : QStringLiteral("The new file is there, but after a power cut it may be gone.");
}

SaveFailure folderNotSynced(int error, bool replacing)
{
    return SaveFailure(QStringLiteral("The folder could not be synced to the disk (%1). %2")
                           .arg(systemReason(error), whatAPowerCutMayUndo(replacing)));
}

// What the box says where memory runs out while folderNotSynced() is made.
SaveFailure folderNotSyncedWithoutMemory(bool replacing)
{
    return SaveFailure(QStringLiteral("The folder could not be synced to the disk, and there was not enough memory "
                                      "to say why. %1")
                           .arg(whatAPowerCutMayUndo(replacing)));
}

SaveFailure deviceNotWritten(int error)
{
    return SaveFailure(QStringLiteral("The lyrics could not be written to the device (%1). Part of them may have "
                                      "reached it.")
                           .arg(systemReason(error)));
}

// What the box says where memory runs out while deviceNotWritten() is made.
const QString kDeviceNotWrittenWithoutMemory = QStringLiteral(
    "The lyrics could not be written to the device, and there was not enough memory to say why. Part of them may "
    "have reached it.");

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
void requireWritable(const SaveTarget &target, const struct stat &old)
{
    if (::faccessat(target.folder(), target.name().constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
        return;
    if (errno == ENOENT)
        throw SaveFailure(kFileGone);
    if (errno != EACCES)
        throw RuntimeException(systemReason(errno));
    throw RuntimeException(old.st_uid == ::geteuid() ? kReadOnlyFile : kOthersFile);
}

// In a sticky folder only the owner of a file or of the folder, or root,
// may replace the file; nor is another user's file there written in place.
void requireStickyRuleKept(const SaveTarget &target, const struct stat &old)
{
    struct stat folder {};
    requireSystemSuccess(::fstat(target.folder(), &folder) == 0);
    const uid_t writer = ::geteuid();
    if ((folder.st_mode & S_ISVTX) && writer != 0 && writer != old.st_uid && writer != folder.st_uid)
        throw RuntimeException(kFolderKeepsOthersFiles);
}

// A device or the like is written in place: renaming a temporary file over
// it would replace the device itself. The open never waits, and a pipe that
// took the device's place since the walk is another file: refused.
void writeToDevice(DiskWrites &disk, const SaveTarget &target, const QByteArray &bytes)
{
    Descriptor file = target.openExisting(O_WRONLY);
    requireSystemSuccess(file.get() >= 0);
    requireSystemSuccess(::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) == 0);
    const SaveFailure withoutMemory(kDeviceNotWrittenWithoutMemory);
    if (const int error = failureOf([&] { return disk.writeAll(file.get(), bytes.constData(), bytes.size()); }))
        raiseAfterChange(withoutMemory, [error] { return deviceNotWritten(error); });
    if (const int error = file.closeFailure())
        raiseAfterChange(withoutMemory, [error] { return notClosed(error, kWrittenToTheDevice); });
}

// The old file, open to copy its attributes from: to read, or only to find
// it where the writer may not read it.
Descriptor openToCopyFrom(const SaveTarget &target)
{
    Descriptor file = target.openExisting(O_RDONLY);
    if (file.get() < 0 && errno == EACCES)
        file = target.openExisting(O_PATH);
    requireSystemSuccess(file.get() >= 0);
    return file;
}

// The mode a replacement is made with: the old file's own where that needs
// no later change, which some file systems refuse or ignore. That is where
// - the new file takes the old one's group anyway,
// - the group bits are no access list's mask, which may grant the group more
//   than the list does, and
// - the owner may write, so that the attributes can still be copied.
// Elsewhere 0600: the new file lets nobody in whom the old one kept out
// until it takes the old file's mode.
mode_t replacementMode(int oldFile, const struct stat *old, const struct stat &folder)
{
    if (!old)
        return 0666;
    const gid_t newGroup = (folder.st_mode & S_ISGID) ? folder.st_gid : ::getegid();
    if (newGroup == old->st_gid && (old->st_mode & S_IWUSR) && !hasAccessList(oldFile))
        return old->st_mode & 0777;
    return 0600;
}

// Why no new file could be made beside the old one.
QString creationRefused(int error, bool replacing)
{
    if (error == EEXIST)
        return kNoFreeName;
    if (replacing && error == ENOSPC)
        return kFileSystemFull;
    return systemReason(error);
}

// The folder, open to be synced; nothing where the writer may write and
// search it but not read it (a drop folder), which cannot be opened so.
Descriptor openToSync(const SaveTarget &target)
{
    Descriptor folder(::openat(target.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    requireSystemSuccess(folder.get() >= 0 || errno == EACCES);
    return folder;
}

// The whole text goes to a new file beside the old one, which takes its
// place only once every byte and the file's mode are on the disk; then the
// folder is synced, so that the change of place lasts too: a drop folder
// through its whole file system. A failure before that leaves the old file as
// it was, and no new file behind. Gives false, with nothing written, where no
// new file could be the same file to everyone who uses the old one: the old
// file has other names that would keep the old text, or the new file could
// not keep its owner, its group or its mode, or the folder takes no new file.
bool replaceWhole(DiskWrites &disk, const SaveTarget &target, const struct stat *old, const QByteArray &bytes)
{
    if (old && old->st_nlink > 1)
        return false;
    const Descriptor folder = openToSync(target);
    struct stat folderStatus {};
    requireSystemSuccess(::fstat(target.folder(), &folderStatus) == 0);
    const Descriptor oldFile = old ? openToCopyFrom(target) : Descriptor();

    ReplacementFile file(target.folder(), replacementMode(oldFile.get(), old, folderStatus));
    if (const int error = file.creationError()) {
        if (old && (error == EACCES || error == EPERM))
            return false;
        throw RuntimeException(creationRefused(error, old != nullptr));
    }
    if (old) {
        if (!keepOwnership(file.descriptor(), *old))
            return false;
        keepExtendedAttributes(oldFile.get(), file.descriptor());
        if (!keepMode(file.descriptor(), *old))
            return false;
    }
    requireAllWritten(disk, file.descriptor(), bytes);
    requireSystemSuccess(disk.sync(file.descriptor()) == 0);
    if (const int error = file.linkIntoFolder(); error != 0)
        throw RuntimeException(creationRefused(error, old != nullptr));
    // A copy of the new file's descriptor, made before its checked close,
    // leads to the file system of a folder that cannot be opened itself.
    const Descriptor onTheFileSystem(folder.get() < 0 ? ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0) : -1);
    requireSystemSuccess(folder.get() >= 0 || onTheFileSystem.get() >= 0);
    file.close();
    const SaveFailure withoutMemory = folderNotSyncedWithoutMemory(old != nullptr);
    if (!file.replace(target.name()))
        throw RuntimeException(systemReason(errno));
    if (const int error = failureOf([&] {
            const int synced =
                folder.get() >= 0 ? disk.sync(folder.get()) : disk.syncFileSystem(onTheFileSystem.get());
            return synced == 0 ? 0 : errno;
        }))
        raiseAfterChange(withoutMemory, [&] { return folderNotSynced(error, old != nullptr); });
    return true;
}

void saveTo(DiskWrites &disk, const SaveTarget &target, const QByteArray &bytes)
{
    const std::optional<struct stat> old = target.existing();
    if (old) {
        if (isPipeOrSocket(old->st_mode))
            throw SaveFailure(kNotAFile);
        if (!S_ISREG(old->st_mode)) {
            writeToDevice(disk, target, bytes);
            return;
        }
        target.requireInPlace();
        requireWritable(target, *old);
        requireStickyRuleKept(target, *old);
    }
    if (!replaceWhole(disk, target, old ? &*old : nullptr, bytes))
        rewriteFile(disk, target, bytes);
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes, DiskWrites &disk)
{
    bool fileFound = false;
    try {
        const SaveTarget target(path);
        fileFound = target.existing().has_value();
        disk.pathWalked();
        saveTo(disk, target, bytes);
    } catch (const SaveFailure &) {
        throw;
    } catch (const RuntimeException &failure) {
        // Raised before anything was touched: the bare reason, or what
        // kept the save from starting.
        throw SaveFailure(QStringLiteral("%1. %2").arg(failure.message(),
                                                        fileFound ? kExistingFileUnchanged : kNothingSaved));
    }
}

} // namespace platform
