#include "platform/files/DiskWrites.h"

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

} // namespace platform
