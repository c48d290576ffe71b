#include "platform/files/RoomReservation.h"

#include "platform/files/DiskWrites.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

qint64 roundedUp(qint64 bytes, qint64 blockBytes)
{
    return (bytes + blockBytes - 1) / blockBytes * blockBytes;
}

// Where the file system cannot reserve room, a full disk shows at a write.
bool isReservationUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

// Gives 0, or why the disk did not reserve the room.
int reservationError(DiskWrites &disk, int descriptor, qint64 offset, qint64 length)
{
    return disk.reserve(descriptor, offset, length) == 0 ? 0 : errno;
}

} // namespace

RoomReservation::RoomReservation(int descriptor, qint64 oldLength, qint64 newLength)
    : m_descriptor(descriptor), m_oldLength(oldLength), m_newLength(newLength)
{
}

std::optional<RoomReservation> RoomReservation::forRewrite(int descriptor, qint64 oldLength, qint64 newLength,
                                                           qint64 blockBytes)
{
    RoomReservation room(descriptor, oldLength, newLength);
    const qint64 overwritten = std::min(oldLength, newLength);
    // A hole that the new text ends in is taken to the end of that block,
    // as a reservation takes it.
    const qint64 lastBlockEnd = roundedUp(overwritten, blockBytes);
    for (qint64 from = 0; from < overwritten;) {
        const off_t hole = ::lseek(descriptor, from, SEEK_HOLE);
        if (hole < 0)
            return std::nullopt;
        if (hole >= overwritten)
            break;
        const off_t data = ::lseek(descriptor, hole, SEEK_DATA);
        if (data < 0 && errno != ENXIO)
            return std::nullopt;
        // A hole up to the file's end takes its last block whole.
        const qint64 holeEnd = data < 0 ? roundedUp(oldLength, blockBytes) : data;
        const qint64 end = std::min(holeEnd, lastBlockEnd);
        room.m_holes.push_back({hole, end - hole});
        from = end;
    }
    return room;
}

int RoomReservation::reserve(DiskWrites &disk)
{
    for (const Hole &hole : m_holes) {
        const int error = reservationError(disk, m_descriptor, hole.offset, hole.length);
        if (error != 0 && isReservationUnsupported(error))
            return 0;
        // One that ran out of room may have taken part of the hole.
        ++m_holesReserved;
        if (error != 0)
            return error;
    }
    if (m_newLength <= m_oldLength)
        return 0;
    const int error = reservationError(disk, m_descriptor, m_oldLength, m_newLength - m_oldLength);
    m_pastTheEnd = error == 0 || !isReservationUnsupported(error);
    return m_pastTheEnd ? error : 0;
}

int RoomReservation::punchHoles(qint64 writtenUpTo)
{
    int firstError = 0;
    for (size_t index = 0; index < m_holes.size(); ++index) {
        Hole &hole = m_holes[index];
        if (index >= m_holesReserved && hole.offset >= writtenUpTo)
            break;
        hole.givenBack =
            ::fallocate(m_descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, hole.offset, hole.length) == 0;
        if (!hole.givenBack && firstError == 0)
            firstError = errno;
    }
    return firstError;
}

} // namespace platform
