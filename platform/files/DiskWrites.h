#pragma once

#include <cerrno>
#include <new>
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
    // pread(2), of the file written in place.
    virtual ssize_t pread(int descriptor, void *bytes, size_t count, off_t offset);
    // fallocate(2) of room for the file's bytes from the offset on, that
    // leaves the file's length as it is.
    virtual int reserve(int descriptor, off_t offset, off_t length);
    // fsync(2), of a file or of a folder: its data and what the system keeps
    // on it (mode, owner, attributes, names).
    virtual int sync(int descriptor);
    // syncfs(2): the whole file system that holds the open file, for a
    // folder that cannot be opened to be synced itself.
    virtual int syncFileSystem(int descriptor);
    // Called once the path is walked to the file's folder, before the save
    // opens anything there: what a test does here, another program could do
    // in the middle of a save.
    virtual void pathWalked() {}

    // Writes every byte through write(), as platform::writeAll does;
    // `written` counts those the disk took, also where it failed.
    int writeAll(int descriptor, const char *bytes, size_t count, size_t &written);
    int writeAll(int descriptor, const char *bytes, size_t count);
};

// The error number a step gives, or ENOMEM where memory runs out in it: once
// a file is touched, that fails the step as a disk would, and the save says
// what it left in the file.
template <typename Step>
int failureOf(Step step)
{
    try {
        return step();
    } catch (const std::bad_alloc &) {
        return ENOMEM;
    }
}

} // namespace platform
