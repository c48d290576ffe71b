#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace platform {

class DiskWrites;

// A hole among a file's bytes, and whether its room was given back.
struct Hole {
    qint64 offset = 0;
    qint64 length = 0;
    bool givenBack = false;

    qint64 end() const { return offset + length; }
};

// Room for a new text written over an existing file from its start: in the
// holes among the bytes it overwrites, and past the file's end. Nowhere
// else, since XFS reserves for the worst case of a whole range, blocks the
// file has included. Should the text not be kept, the holes are punched
// again, which gives their room back and reads as the zeros they read as
// before; the room past the end goes with a cut to the old length.
class RoomReservation {
public:
    // Maps the holes of the file's first bytes, up to the new length, in
    // whole blocks of the size given. Nothing, with errno set, where they
    // could not be mapped.
    static std::optional<RoomReservation> forRewrite(int descriptor, qint64 oldLength, qint64 newLength,
                                                     qint64 blockBytes);

    // Reserves the room without a change of length. Gives 0, also where the
    // file system cannot reserve room (a full disk then shows at a write),
    // or why there was none.
    int reserve(DiskWrites &disk);
    // Punches again the holes that this reservation took room in, or that
    // the text written up to the offset given reached. Gives 0, or why the
    // first that could not be punched could not; takes no memory.
    int punchHoles(qint64 writtenUpTo);
    // The holes, in order, each marked where punchHoles() gave it back.
    const std::vector<Hole> &holes() const { return m_holes; }
    // Whether room was reserved past the old end, where a cut to the old
    // length gives it back.
    bool reachesPastTheEnd() const { return m_pastTheEnd; }

private:
    RoomReservation(int descriptor, qint64 oldLength, qint64 newLength);

    int m_descriptor;
    qint64 m_oldLength;
    qint64 m_newLength;
    std::vector<Hole> m_holes;
    // How many of the holes room was reserved in, or asked for.
    size_t m_holesReserved = 0;
    bool m_pastTheEnd = false;
};

} // namespace platform
