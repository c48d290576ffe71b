#pragma once

#include "platform/files/DiskWrites.h"

#include <functional>
#include <memory>

// A disk that tells the given call of every sync first, and whether it
// syncs a folder, itself or through its whole file system; where the call
// gives -1, with errno set, the sync fails.
class WatchedSyncDisk : public platform::DiskWrites {
public:
    using Watch = std::function<int(bool folder)>;
    explicit WatchedSyncDisk(Watch watch);

    int sync(int descriptor) override;
    int syncFileSystem(int descriptor) override;

private:
    Watch m_watch;
};

// A disk whose syncs of files, or of folders, fail.
std::shared_ptr<platform::DiskWrites> failingSyncOf(bool folders);
