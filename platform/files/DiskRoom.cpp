#include "platform/files/DiskRoom.h"

#include "platform/files/Ext4Reserve.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <algorithm>

namespace platform {

namespace {

// File systems that never write over a block in place, as btrfs does not.
constexpr __fsword_t kBcachefs = 0xCA451A4E;
constexpr __fsword_t kZfs = 0x2FC12FC1;

bool copiesWhatIsWrittenOver(__fsword_t type)
{
    return type == BTRFS_SUPER_MAGIC || type == kBcachefs || type == kZfs;
}

// The most a reservation by this writer could take, of the free blocks
// beyond those left to every user: those an ext4 keeps for its reserve's
// user and group, where this writer is among them; elsewhere, where it
// cannot be told who may take them, all of them, so that the reservation
// judges.
qint64 mostForWriter(dev_t device, __fsword_t type, const struct statvfs &disk)
{
    const qint64 free = qint64(disk.f_bfree);
    if (disk.f_bfree == disk.f_bavail || type != EXT4_SUPER_MAGIC)
        return free;
    const Ext4Reserve reserve = ext4ReserveOn(device);
    if (!reserve.mayUseIt)
        return free;
    if (!*reserve.mayUseIt)
        return qint64(disk.f_bavail);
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
        .leftToEveryone = qint64(disk.f_bavail),
        .overwritingTakesRoom = copiesWhatIsWrittenOver(system.f_type),
    };
}

} // namespace platform
