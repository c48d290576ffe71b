/*
 * Forwards each virtual call straight to its system call; writeAll loops through the virtual
 * write, so an override sees every chunk and can fail any of them.
 */
#include "platform/files/DiskWrites.h"

#include "platform/base/WriteAll.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

ssize_t DiskWrites::write(int descriptor, const void *bytes, size_t count)
{
    return ::write(descriptor, bytes, count);
}

ssize_t DiskWrites::pread(int descriptor, void *bytes, size_t count, off_t offset)
{
    return ::pread(descriptor, bytes, count, offset);
}

int DiskWrites::reserve(int descriptor, off_t offset, off_t length)
{
    return ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, offset, length);
}

int DiskWrites::sync(int descriptor)
{
    return ::fsync(descriptor);
}

int DiskWrites::syncFileSystem(int descriptor)
{
    return ::syncfs(descriptor);
}

int DiskWrites::writeAll(int descriptor, const char *bytes, size_t count, size_t &written)
{
    // The lambda calls this object's write, not ::write, so a test's override takes part in the
    // retry loop.
    return platform::writeAll(
        descriptor, bytes, count, [this](int into, const void *from, size_t size) { return write(into, from, size); },
        written);
}

int DiskWrites::writeAll(int descriptor, const char *bytes, size_t count)
{
    size_t written = 0;
    return writeAll(descriptor, bytes, count, written);
}

} // namespace platform
