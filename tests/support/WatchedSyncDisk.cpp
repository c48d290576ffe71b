/*
 * Lets a test see or fail each sync: the watch is told whether a folder is being synced, and any
 * nonzero answer returns -1 without running the real sync.
 */
#include "WatchedSyncDisk.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

WatchedSyncDisk::WatchedSyncDisk(Watch watch) : m_watch(std::move(watch)) {}

int WatchedSyncDisk::sync(int descriptor)
{
    struct stat synced {};
    fstat(descriptor, &synced);
    return m_watch(S_ISDIR(synced.st_mode)) != 0 ? -1 : DiskWrites::sync(descriptor);
}

int WatchedSyncDisk::syncFileSystem(int descriptor)
{
    // Always reported to the watch as a folder's sync.
    return m_watch(true) != 0 ? -1 : DiskWrites::syncFileSystem(descriptor);
}

std::shared_ptr<platform::DiskWrites> failingSyncOf(bool folders)
{
    return std::make_shared<WatchedSyncDisk>([folders](bool folder) {
        if (folder != folders)
            return 0;
        errno = EIO;
        return -1;
    });
}
