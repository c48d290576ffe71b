#include "platform/files/FileRewrite.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskRoom.h"
#include "platform/files/DiskWrites.h"
#include "platform/files/RoomReservation.h"
#include "platform/files/SaveFailure.h"
#include "platform/files/SaveTarget.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

SaveFailure roomKept(int error, int giveBackError)
{
    return SaveFailure(QStringLiteral("The lyrics could not be written into the file (%1). It holds its old text, "
                                      "but the room taken for the lyrics could not be given back to the disk (%2).")
                           .arg(systemReason(error), systemReason(giveBackError)));
}

// What the box says where memory runs out while roomKept() is made.
const QString kRoomKeptWithoutMemory = QStringLiteral(
    "The lyrics could not be written into the file, and there was not enough memory to say why. It holds its old "
    "text, but the room taken for the lyrics could not be given back to the disk.");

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
        // Blocks that were holes are punched, not written back: counting
        // them too keeps this a bound.
        const qint64 writtenBack = blocksFor(std::min<qint64>(file.st_size, length), block);
        return blocksFor(length, block) + writtenBack > room->leftToEveryone;
    }
    const qint64 growth = blocksFor(length, block) - qint64(file.st_blocks) * 512 / block;
    return growth > room->mostForWriter;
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

// Writes the old text of [start, end) back, but into none of the holes
// given back, whose zeros are the old text already.
int writeBackAroundHoles(DiskWrites &disk, int descriptor, const WrittenOver &over, qint64 start, qint64 end,
                         const std::vector<Hole> &holes)
{
    const auto writeBack = [&](qint64 from, qint64 to) {
        if (::lseek(descriptor, from, SEEK_SET) != from)
            return errno;
        return disk.writeAll(descriptor, over.oldText.data() + from, size_t(to - from));
    };
    for (const Hole &hole : holes) {
        if (!hole.givenBack || hole.end() <= start)
            continue;
        if (hole.offset >= end)
            break;
        if (hole.offset > start) {
            if (const int error = writeBack(start, hole.offset))
                return error;
        }
        start = hole.end();
        if (start >= end)
            return 0;
    }
    return writeBack(start, end);
}

// Writes the old text back into the blocks the lyrics changed, and only
// those: on btrfs each block written takes new room. Gives 0, or the reason
// it could not; `changed` tells whether any block had changed.
int writeBackChangedBlocks(DiskWrites &disk, int descriptor, const WrittenOver &over,
                           const std::vector<Hole> &holes, bool &changed)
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
        if (const int error = writeBackAroundHoles(disk, descriptor, over, start, runEnd, holes))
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
    SaveFailure roomKept{kRoomKeptWithoutMemory};
};

// Where there is no room: the file's bytes and length are as they were, and
// what the reservation took in part is given back.
[[noreturn]] void refuseForWantOfRoom(int descriptor, RoomReservation &room, qint64 oldLength, int error,
                                      const WordsWithoutMemory &withoutMemory)
{
    const int cutError = room.reachesPastTheEnd() ? cutToOldLength(descriptor, oldLength) : 0;
    const int punchError = room.punchHoles(0);
    if (const int keptBy = cutError != 0 ? cutError : punchError)
        raiseAfterChange(withoutMemory.roomKept, [&] { return roomKept(error, keptBy); });
    throw RuntimeException(systemReason(error));
}

// After a failed write: the room past the old end and in the holes is
// given back first, since on btrfs writing the old text back takes new
// room, then the blocks the lyrics changed get their old text back, and the
// file is synced. A hole that could not be punched has its zeros written
// back instead. Raises what the file holds: where the lyrics changed
// nothing and all the room is back, the bare reason.
[[noreturn]] void undoWrite(DiskWrites &disk, int descriptor, RoomReservation &room, const WrittenOver &over,
                            int error, const WordsWithoutMemory &withoutMemory)
{
    const bool grew = over.lyrics.size() > over.oldLength;
    const int cutError = grew || room.reachesPastTheEnd() ? cutToOldLength(descriptor, over.oldLength) : 0;
    const int punchError = room.punchHoles(over.lyrics.size());
    bool changed = grew;
    int restoreError =
        failureOf([&] { return writeBackChangedBlocks(disk, descriptor, over, room.holes(), changed); });
    // The old length is part of the old text only where the file grew;
    // elsewhere the cut gives back room alone.
    int roomError = punchError;
    if (grew && restoreError == 0)
        restoreError = cutError;
    else if (!grew && cutError != 0)
        roomError = cutError;
    if (!changed && roomError == 0)
        throw RuntimeException(systemReason(error));
    if (restoreError == 0 && changed)
        restoreError = syncOf(disk, descriptor);
    if (restoreError != 0)
        raiseAfterChange(withoutMemory.failed, [&] { return notPutBack(error, restoreError); });
    if (roomError != 0)
        raiseAfterChange(withoutMemory.roomKept, [&] { return roomKept(error, roomError); });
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
    // reader finds the old text.
    std::optional<RoomReservation> room =
        RoomReservation::forRewrite(file.get(), oldLength, bytes.size(), opened.st_blksize);
    if (!room)
        throw RuntimeException(systemReason(errno));
    if (const int error = room->reserve(disk))
        refuseForWantOfRoom(file.get(), *room, oldLength, error, withoutMemory);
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
        undoWrite(disk, file.get(), *room, over, error, withoutMemory);
    }
    if (cutting) {
        if (const int syncError = syncOf(disk, file.get()))
            raiseAfterChange(withoutMemory.failed, [&] { return cutNotSynced(syncError); });
    }
    if (const int closeError = file.closeFailure())
        raiseAfterChange(withoutMemory.failed, [&] { return notClosed(closeError, kWrittenIntoTheFile); });
}

} // namespace platform
