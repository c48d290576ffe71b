#pragma once

#include <sys/types.h>

namespace platform {

// The system calls that put a saved file on its disk. The saver is given
// them, so that a test can stand in for a disk that fails, or for a save cut
// short, where no real disk can be made to.
class DiskWrites {
public:
    virtual ~DiskWrites() = default;

    // write(2).
    virtual ssize_t write(int descriptor, const void *bytes, size_t count);
    // fsync(2), of a file or of a folder: its data and what the system keeps
    // on it (mode, owner, attributes, names).
    virtual int sync(int descriptor);

    // Writes every byte through write(), as platform::writeAll does.
    int writeAll(int descriptor, const char *bytes, size_t count);
};

} // namespace platform
