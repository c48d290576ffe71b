/*
 * Each call goes to the installed replacement when one is set, and otherwise to the system's own
 * write or fdatasync.
 */
#include "platform/DiskWrites.h"

#include <unistd.h>

namespace platform {

ssize_t DiskWrites::write(int descriptor, const void *bytes, size_t count)
{
    return s_write ? s_write(descriptor, bytes, count) : ::write(descriptor, bytes, count);
}

int DiskWrites::sync(int descriptor)
{
    return s_sync ? s_sync(descriptor) : ::fdatasync(descriptor);
}

} // namespace platform
