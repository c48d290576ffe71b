#include "platform/files/FileRewrite.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskRoom.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/SaveFailure.h"
#include "platform/files/SaveTarget.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kUnreadable = QStringLiteral(
    "This file can only be written over in place, and it cannot be read, so its text could not be put back "
    "should the save fail");

SaveFailure putBack(int error)
{
    return SaveFailure(QStringLiteral("The lyrics could not be written into the file (%1), and what had been "
                                      "written was put back. The existing file was left unchanged.")
                           .arg(systemReason(error)));
}

// What the box says where memory runs out while putBack() is made.
const QString kPutBackWithoutMemory = QStringLiteral(
    "The lyrics could not be written into the file, and there was not enough memory to say why; what had been "
    "written was put back. The existing file was left unchanged.");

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

// What the box says where memory runs out while one of the above is made.
const QString kFailedWithoutMemory = QStringLiteral(
    "The save into the file did not finish, and there was not enough memory to say why. The file may hold the "
    "lyrics, part of them, or its text from before the save.");

qint64 blocksFor(qint64 bytes, qint64 blockBytes)
{
    return (bytes + blockBytes - 1) / blockBytes;
}

// Whether the disk plainly lacks the room for the lyrics, judged before
// anything is reserved: a reservation that runs out of room may keep blocks
// of its own that no cut gives back (ext4's extent tree, on a scattered
// disk). Where a write over the file's bytes takes new blocks, lyrics are
// refused unless the blocks left to every user plainly hold each block they
// take and each block of old text written back should the write fail.
// Elsewhere only what the file grows by beyond the blocks it has takes
// room, and the lyrics are refused only where that is more than the most
// this writer could be given; where the file system does not tell its room,
// the reservation alone judges.
bool lacksRoom(int descriptor, const struct stat &file, qint64 length)
{
    const std::optional<DiskRoom> room = diskRoomOf(descriptor, file.st_dev);
    if (!room)
        return false;
    const qint64 block = room->blockBytes;
    if (room->overwritingTakesRoom) {
        const qint64 writtenBack = blocksFor(std::min<qint64>(file.st_size, length), block);
        return blocksFor(length, block) + writtenBack > room->leftToEveryone;
    }
    const qint64 growth = blocksFor(length, block) - qint64(file.st_blocks) * 512 / block;
    return growth > room->mostForWriter;
}

// Where the file system cannot reserve room, a full disk shows at a write.
bool isReservationUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

struct Range {
    off_t offset = 0;
    off_t length = 0;
};

// The room to reserve for the file's first bytes, up to the length: only
// past its end where it has no holes, since XFS reserves for the worst case
// of the whole range asked, blocks the file has already included.
Range roomToReserve(int descriptor, qint64 oldLength, qint64 length)
{
    const off_t firstHole = ::lseek(descriptor, 0, SEEK_HOLE);
    const off_t from = firstHole >= oldLength ? oldLength : 0;
    return {from, std::max<off_t>(0, length - from)};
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

// Writes the text from the file's start and syncs it; gives 0, or the
// reason it could not, with the bytes the file took.
int writeFromStart(DiskWrites &disk, int descriptor, const QByteArray &text, size_t &written)
{
    written = 0;
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return errno;
    if (const int error =
            failureOf([&] { return disk.writeAll(descriptor, text.constData(), text.size(), written); }))
        return error;
    return syncOf(disk, descriptor);
}

// Gives the file its old length back, and the disk the blocks a reservation
// took past that end, also where the file has that length already (not
// those of ext4's own bookkeeping: see lacksRoom()). Gives 0, or why the
// length could not be set.
int cutToOldLength(int descriptor, qint64 oldLength)
{
    return ::ftruncate(descriptor, oldLength) == 0 ? 0 : errno;
}

// The lyrics the file took before a write failed, over its old text.
struct WrittenOver {
    QByteArrayView lyrics;
    // The old bytes under all the lyrics.
    QByteArrayView oldText;
    qint64 oldLength = 0;
    qint64 blockBytes = 0;
};

bool sameBytes(const WrittenOver &over, qint64 start, qint64 length)
{
    return std::memcmp(over.lyrics.data() + start, over.oldText.data() + start, size_t(length)) == 0;
}

// Writes the old text back into the blocks the lyrics changed, and only
// those: on btrfs each block written takes new room. Gives 0, or the reason
// it could not; `changed` tells whether any block had changed.
int writeBackChangedBlocks(DiskWrites &disk, int descriptor, const WrittenOver &over, bool &changed)
{
    const qint64 end = std::min(over.lyrics.size(), over.oldText.size());
    for (qint64 start = 0; start < end;) {
        const qint64 length = std::min(over.blockBytes, end - start);
        if (sameBytes(over, start, length)) {
            start += length;
            continue;
        }
        changed = true;
        // A run of changed blocks is written back at once.
        qint64 runEnd = start + length;
        while (runEnd < end) {
            const qint64 next = std::min(over.blockBytes, end - runEnd);
            if (sameBytes(over, runEnd, next))
                break;
            runEnd += next;
        }
        if (::lseek(descriptor, start, SEEK_SET) != start)
            return errno;
        if (const int error = disk.writeAll(descriptor, over.oldText.data() + start, size_t(runEnd - start)))
            return error;
        start = runEnd;
    }
    return 0;
}

// What the box says where memory runs out once the file may have changed,
// made before the disk is touched.
struct WordsWithoutMemory {
    SaveFailure failed{kFailedWithoutMemory};
    SaveFailure putBack{kPutBackWithoutMemory};
};

// After a failed write: the room past the old end is given back first,
// since on btrfs writing the old text back takes new room, then the blocks
// the lyrics changed get their old text back, and the file is synced.
// Raises what the file holds: where the lyrics changed nothing, the bare
// reason.
[[noreturn]] void undoWrite(DiskWrites &disk, int descriptor, const WrittenOver &over, int error,
                            const WordsWithoutMemory &withoutMemory)
{
    const bool grew = over.lyrics.size() > over.oldLength;
    const int cutError = cutToOldLength(descriptor, over.oldLength);
    bool changed = grew;
    int restoreError = failureOf([&] { return writeBackChangedBlocks(disk, descriptor, over, changed); });
    if (!changed)
        throw RuntimeException(systemReason(error));
    // Only a file that grew needed its old length back.
    if (restoreError == 0 && grew)
        restoreError = cutError;
    if (restoreError == 0)
        restoreError = syncOf(disk, descriptor);
    if (restoreError != 0)
        raiseAfterChange(withoutMemory.failed, [&] { return notPutBack(error, restoreError); });
    raiseAfterChange(withoutMemory.putBack, [&] { return putBack(error); });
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

    const WordsWithoutMemory withoutMemory;
    if (lacksRoom(file.get(), opened, bytes.size()))
        throw RuntimeException(systemReason(ENOSPC));
    // Room without a change of length: until the lyrics are written, a
    // reader finds the old text. Where there is no room, the file is as it
    // was; the room reserved in part past its end is given back.
    const Range reservation = roomToReserve(file.get(), oldLength, bytes.size());
    if (reservation.length > 0 && disk.reserve(file.get(), reservation.offset, reservation.length) != 0) {
        if (const int error = errno; !isReservationUnsupported(error)) {
            // The file's bytes and length are as they were either way.
            [[maybe_unused]] const int asItWas = cutToOldLength(file.get(), oldLength);
            throw RuntimeException(systemReason(error));
        }
    }
    // Cut to the lyrics' length even where the file has that length
    // already, so that it keeps no room past its end.
    const bool cutting = bytes.size() < oldLength;
    size_t written = 0;
    int error = writeFromStart(disk, file.get(), bytes, written);
    if (error == 0 && ::ftruncate(file.get(), bytes.size()) != 0)
        error = errno;
    if (error != 0) {
        const WrittenOver over{QByteArrayView(bytes).first(qsizetype(written)), overwritten, oldLength,
                               opened.st_blksize};
        undoWrite(disk, file.get(), over, error, withoutMemory);
    }
    if (cutting) {
        if (const int syncError = syncOf(disk, file.get()))
            raiseAfterChange(withoutMemory.failed, [&] { return cutNotSynced(syncError); });
    }
    if (const int closeError = file.closeFailure())
        raiseAfterChange(withoutMemory.failed, [&] { return notClosed(closeError, kWrittenIntoTheFile); });
}

} // namespace platform
