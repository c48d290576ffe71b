#pragma once

#include "platform/files/DiskWrites.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// A disk that keeps account of what a save asks of it, and that can run out
// of memory at the first call of a kind, as an allocation there would.
class ObservedDisk : public platform::DiskWrites {
public:
    enum class Call { None, Read, Write };
    explicit ObservedDisk(Call outOfMemoryAt = Call::None);

    ssize_t write(int descriptor, const void *bytes, size_t count) override;
    ssize_t pread(int descriptor, void *bytes, size_t count, off_t offset) override;
    void pathWalked() override;

    // Run once the path is walked, where given.
    std::function<void()> walked;
    qint64 bytesRead = 0;
    // The length of the file when its first byte was written.
    std::optional<qint64> lengthAtFirstWrite;

private:
    void runOutOfMemoryAt(Call call);

    Call m_outOfMemoryAt;
};
