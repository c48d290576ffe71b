#pragma once

#include <functional>
#include <sys/types.h>

namespace platform {

// The system calls that put a saved file's bytes on its disk. Tests put a
// failing disk in their place where they cannot make a real one fail.
class DiskWrites {
public:
    using Write = std::function<ssize_t(int descriptor, const void *bytes, size_t count)>;
    using Sync = std::function<int(int descriptor)>;

    // write(2) and fdatasync(2), or their replacements.
    static ssize_t write(int descriptor, const void *bytes, size_t count);
    static int sync(int descriptor);

    // Replace the calls; an empty function restores the system's own.
    static void setWrite(Write write) { s_write = std::move(write); }
    static void setSync(Sync sync) { s_sync = std::move(sync); }

private:
    static inline Write s_write;
    static inline Sync s_sync;
};

} // namespace platform
