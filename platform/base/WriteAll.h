#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

// Writes every byte through `write`, a call like write(2): a short write is
// retried with the rest, so that a disk that fills up reports its own
// reason, and an interrupted one again. Gives 0, or that reason's error
// number; `written` counts the bytes taken, also where it fails.
template <typename Write>
int writeAll(int descriptor, const char *bytes, size_t count, Write write, size_t &written)
{
    for (written = 0; written < count;) {
        const ssize_t done = write(descriptor, bytes + written, count - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return done < 0 ? errno : EIO;
        written += done;
    }
    return 0;
}

template <typename Write>
int writeAll(int descriptor, const char *bytes, size_t count, Write write)
{
    size_t written = 0;
    return writeAll(descriptor, bytes, count, write, written);
}

// The same through write(2) itself.
inline int writeAll(int descriptor, const char *bytes, size_t count)
{
    return writeAll(descriptor, bytes, count, ::write);
}

} // namespace platform
