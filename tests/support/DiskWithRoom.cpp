/*
 * Passes writes through until the room is used up, cutting short the one that reaches it; later
 * writes fail with ENOSPC, for good or until the refusals are spent, when all pass unlimited.
 */
#include "DiskWithRoom.h"

#include <algorithm>
#include <cerrno>

DiskWithRoom::DiskWithRoom(qsizetype bytes, std::optional<int> refusals) : m_room(bytes), m_refusals(refusals) {}

ssize_t DiskWithRoom::write(int descriptor, const void *bytes, size_t count)
{
    if (m_room == 0 && m_refusals && *m_refusals == 0)
        return DiskWrites::write(descriptor, bytes, count);
    if (m_room == 0) {
        if (m_refusals)
            --*m_refusals;
        errno = ENOSPC;
        return -1;
    }
    // With 10 bytes of room, a 25-byte write writes 10 and the next one fails.
    const ssize_t written = DiskWrites::write(descriptor, bytes, std::min<size_t>(count, m_room));
    if (written > 0)
        m_room -= written;
    return written;
}
