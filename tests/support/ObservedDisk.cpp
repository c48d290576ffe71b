/*
 * Each write and pread first passes a check that throws std::bad_alloc at the first call of the
 * chosen kind, then records what it saw before handing the call on to DiskWrites.
 */
#include "ObservedDisk.h"

#include <new>
#include <sys/stat.h>

ObservedDisk::ObservedDisk(Call outOfMemoryAt) : m_outOfMemoryAt(outOfMemoryAt) {}

void ObservedDisk::runOutOfMemoryAt(Call call)
{
    if (m_outOfMemoryAt != call)
        return;
    // Cleared before the throw, so only one call of that kind fails and later calls go through.
    m_outOfMemoryAt = Call::None;
    throw std::bad_alloc();
}

ssize_t ObservedDisk::write(int descriptor, const void *bytes, size_t count)
{
    runOutOfMemoryAt(Call::Write);
    if (!lengthAtFirstWrite) {
        struct stat status {};
        fstat(descriptor, &status);
        lengthAtFirstWrite = status.st_size;
    }
    return DiskWrites::write(descriptor, bytes, count);
}

ssize_t ObservedDisk::pread(int descriptor, void *bytes, size_t count, off_t offset)
{
    runOutOfMemoryAt(Call::Read);
    const ssize_t read = DiskWrites::pread(descriptor, bytes, count, offset);
    if (read > 0)
        bytesRead += read;
    return read;
}

void ObservedDisk::pathWalked()
{
    if (walked)
        walked();
}
