#pragma once

#include "platform/files/DiskWrites.h"

#include <QtGlobal>

#include <optional>

// A disk with room for the given number of bytes, for where no small file
// system can be made: a write beyond the room fails as a full disk's does,
// for good or, where refusals are given, that many times before room is
// made again.
class DiskWithRoom : public platform::DiskWrites {
public:
    explicit DiskWithRoom(qsizetype bytes, std::optional<int> refusals = std::nullopt);

    ssize_t write(int descriptor, const void *bytes, size_t count) override;

private:
    qsizetype m_room;
    std::optional<int> m_refusals;
};
