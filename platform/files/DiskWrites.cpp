#include "platform/files/DiskWrites.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

ssize_t DiskWrites::write(int descriptor, const void *bytes, size_t count)
{
    return ::write(descriptor, bytes, count);
}

int DiskWrites::sync(int descriptor)
{
    return ::fsync(descriptor);
}

int DiskWrites::writeAll(int descriptor, const char *bytes, size_t count)
{
    for (size_t written = 0; written < count;) {
        const ssize_t done = write(descriptor, bytes + written, count - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return done < 0 ? errno : EIO;
        written += done;
    }
    return 0;
}

} // namespace platform
