#pragma once

#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace platform {

// The free room of the file system that holds an open file, in its blocks,
// as the system tells it.
struct DiskRoom {
    qint64 blockBytes = 0;
    // The most that a reservation by this writer could take: where the file
    // needs more, it plainly does not fit.
    qint64 mostForWriter = 0;
    // What any writer may take: the blocks left to every user.
    qint64 leftToEveryone = 0;
    // Whether writing over a file's bytes takes new blocks, the old ones
    // staying taken meanwhile, as on file systems that copy what is written
    // over (btrfs): a reservation then covers only what the file grows by.
    bool overwritingTakesRoom = false;
};

// The room of the file system that holds the open file of the device
// given; nothing where the file system does not tell it.
std::optional<DiskRoom> diskRoomOf(int descriptor, dev_t device);

} // namespace platform
