#include "platform/files/DiskRoom.h"

#include "platform/files/Ext4Reserve.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// File systems that put what is written over a block into a new one. A
// btrfs file marked nodatacow (chattr +C) is written over in place: the
// room counted for it is more than it takes, which only refuses some saves
// that would fit.
constexpr __fsword_t kBcachefs = 0xCA451A4E;
constexpr __fsword_t kZfs = 0x2FC12FC1;

bool copiesWhatIsWrittenOver(__fsword_t type)
{
    return type == BTRFS_SUPER_MAGIC || type == kBcachefs || type == kZfs;
}

// A count of blocks; one past what a qint64 holds is taken as its most,
// which no save reaches.
qint64 blockCount(fsblkcnt_t blocks)
{
    return qint64(std::min<fsblkcnt_t>(blocks, std::numeric_limits<qint64>::max()));
}

// The most a reservation by this writer could take, of the free blocks
// beyond those left to every user: those an ext4 keeps for its reserve's
// user and group, where this writer is among them; none where a user
// namespace hides who the writer is, since a reservation that runs out of
// room may keep blocks (see FileRewrite); elsewhere, where it cannot be
// told who may take them, all of them, so that the reservation judges.
qint64 mostForWriter(dev_t device, __fsword_t type, const struct statvfs &disk)
{
    const qint64 free = blockCount(disk.f_bfree);
    if (disk.f_bfree == disk.f_bavail || type != EXT4_SUPER_MAGIC)
        return free;
    const Ext4Reserve reserve = ext4ReserveOn(device);
    if (!reserve.mayUseIt)
        return reserve.insideUserNamespace ? blockCount(disk.f_bavail) : free;
    if (!*reserve.mayUseIt)
        return blockCount(disk.f_bavail);
    // A cluster holds a block or more: taking their count as blocks keeps
    // this a bound.
    return std::max<qint64>(0, free - reserve.keptForItself.value_or(0));
}

} // namespace

std::optional<DiskRoom> diskRoomOf(int descriptor, dev_t device)
{
    struct statfs system {};
    struct statvfs disk {};
    if (::fstatfs(descriptor, &system) != 0 || ::fstatvfs(descriptor, &disk) != 0 || disk.f_blocks == 0
        || disk.f_frsize == 0)
        return std::nullopt;
    return DiskRoom{
        .blockBytes = qint64(disk.f_frsize),
        .mostForWriter = mostForWriter(device, system.f_type, disk),
        .leftToEveryone = blockCount(disk.f_bavail),
        .overwritingTakesRoom = copiesWhatIsWrittenOver(system.f_type),
    };
}

} // namespace platform
