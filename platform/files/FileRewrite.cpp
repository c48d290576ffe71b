#include "platform/files/FileRewrite.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/SaveFailure.h"
#include "platform/files/SaveTarget.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kUnreadable = QStringLiteral(
    "This file can only be written over in place, and it cannot be read, so its text could not be put back "
    "should the save fail");

// Says what was done, not that the file is as it was: another program may
// have written to it meanwhile.
SaveFailure writtenBack(int error)
{
    return SaveFailure(QStringLiteral("The lyrics could not be written into the file (%1). Its text from before "
                                      "the save was written back.")
                           .arg(systemReason(error)));
}

SaveFailure notPutBack(int error, int restoreError)
{
    return SaveFailure(QStringLiteral("The lyrics could not be written into the file (%1), and its old text could "
                                      "not be put back (%2), so the file may no longer be as it was.")
                           .arg(systemReason(error), systemReason(restoreError)));
}

SaveFailure cutNotSynced(int error)
{
    return SaveFailure(QStringLiteral("The file holds the lyrics, but cutting off the rest of its old text could "
                                      "not be synced to the disk (%1): after a power cut that rest may be back "
                                      "after them.")
                           .arg(systemReason(error)));
}

// Some file systems report a failed write only when the file is closed.
SaveFailure notClosed(int error)
{
    return SaveFailure(QStringLiteral("The lyrics were written into the file, but closing it failed (%1), so it "
                                      "may not hold all of them.")
                           .arg(systemReason(error)));
}

// What the box says where memory runs out while one of the above is made.
const QString kFailedWithoutMemory = QStringLiteral(
    "The save into the file did not finish, and there was not enough memory to say why. The file may hold the "
    "lyrics, part of them, or its text from before the save.");

// Whether the disk plainly lacks the room for the file to take the length:
// its growth beyond the blocks it has already is more than the free blocks
// this writer may use (root may use those kept for it). Only that, so that
// no save that would fit is refused; where the file system does not tell its
// room, the reservation alone judges.
bool lacksRoom(int descriptor, const struct stat &file, qint64 length)
{
    struct statvfs disk {};
    if (::fstatvfs(descriptor, &disk) != 0 || disk.f_blocks == 0 || disk.f_frsize == 0)
        return false;
    const qint64 block = qint64(disk.f_frsize);
    const qint64 growth = (length + block - 1) / block - qint64(file.st_blocks) * 512 / block;
    const fsblkcnt_t free = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return growth > 0 && fsblkcnt_t(growth) > free;
}

// Where the file system cannot reserve room, a full disk shows at a write.
bool isReservationUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

// The file's first bytes, up to the length, or fewer where it ends sooner;
// gives 0, or the reason they could not be read.
int readStart(DiskWrites &disk, int descriptor, qint64 length, QByteArray &start)
{
    start.resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t count = disk.pread(descriptor, start.data() + done, length - done, done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            break;
        done += count;
    }
    start.truncate(done);
    return 0;
}

int syncOf(DiskWrites &disk, int descriptor)
{
    return failureOf([&] { return disk.sync(descriptor) == 0 ? 0 : errno; });
}

// A reservation that ran out of room may keep what it took past the file's
// end (ext4 does); cutting the file to the length it has gives that back.
void giveBackRoomPastTheEnd(int descriptor, qint64 length)
{
    // The file holds its old text whether or not it can.
    [[maybe_unused]] const int cut = ::ftruncate(descriptor, length);
}

constexpr qint64 kLengthAsItIs = -1;

// Writes the text from the file's start, cuts the file to the length unless
// it is to stay as it is, and syncs it; gives 0, or the reason it could not.
int writeFromStart(DiskWrites &disk, int descriptor, const QByteArray &text, qint64 length = kLengthAsItIs)
{
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = failureOf([&] { return disk.writeAll(descriptor, text.constData(), text.size()); }))
        return error;
    if (length != kLengthAsItIs && ::ftruncate(descriptor, length) != 0)
        return errno;
    return syncOf(disk, descriptor);
}

} // namespace

void rewriteFile(DiskWrites &disk, const SaveTarget &target, const QByteArray &bytes)
{
    Descriptor file = target.openExisting(O_RDWR);
    if (file.get() < 0)
        throw RuntimeException(errno == EACCES ? kUnreadable : systemReason(errno));
    struct stat opened {};
    requireSystemSuccess(::fstat(file.get(), &opened) == 0);
    const qint64 oldLength = opened.st_size;
    QByteArray overwritten;
    if (const int error = readStart(disk, file.get(), std::min<qint64>(oldLength, bytes.size()), overwritten))
        throw RuntimeException(systemReason(error));

    // Made before the disk is touched.
    const SaveFailure withoutMemory(kFailedWithoutMemory);
    // A reservation that runs out of room may keep blocks of its own that
    // the cut below does not give back (ext4's extent tree, on a scattered
    // disk): a save the room plainly cannot hold reserves nothing.
    if (lacksRoom(file.get(), opened, bytes.size()))
        throw RuntimeException(systemReason(ENOSPC));
    // Room without a change of length: until the lyrics are written, a
    // reader finds the old text, and where there is no room nothing needs
    // undoing but the room reserved in part, as where the disk fills
    // meanwhile.
    if (disk.reserve(file.get(), bytes.size()) != 0) {
        if (const int error = errno; !isReservationUnsupported(error)) {
            giveBackRoomPastTheEnd(file.get(), oldLength);
            throw RuntimeException(systemReason(error));
        }
    }
    // Cut to the lyrics' length even where the file has that length
    // already, so that it keeps no room past its end.
    const bool cutting = bytes.size() < oldLength;
    int error = writeFromStart(disk, file.get(), bytes);
    if (error == 0 && ::ftruncate(file.get(), bytes.size()) != 0)
        error = errno;
    if (error != 0) {
        // Longer lyrics may have made the file longer; shorter ones left its
        // length alone.
        if (const int restoreError =
                writeFromStart(disk, file.get(), overwritten, cutting ? kLengthAsItIs : oldLength))
            raiseAfterChange(withoutMemory, [&] { return notPutBack(error, restoreError); });
        raiseAfterChange(withoutMemory, [&] { return writtenBack(error); });
    }
    if (cutting) {
        if (const int syncError = syncOf(disk, file.get()))
            raiseAfterChange(withoutMemory, [&] { return cutNotSynced(syncError); });
    }
    if (const int closeError = file.closeFailure())
        raiseAfterChange(withoutMemory, [&] { return notClosed(closeError); });
}

} // namespace platform
