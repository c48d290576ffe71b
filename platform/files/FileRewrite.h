#pragma once

#include <QByteArray>

namespace platform {

class DiskWrites;
class SaveTarget;

// Writes the bytes into the existing regular file itself, for where no new
// file could take its place as the same file to everyone who uses it. The
// old text is never put at risk: room for the new text is reserved first,
// in the holes it overwrites and past the file's end (nothing is where the
// disk plainly lacks it, or, where writing over a block takes a new one,
// does not plainly hold it and the old text written back), the old bytes
// that the new text overwrites are kept, the file is written from its start
// and synced, and only then cut to the new length and synced again. Should
// a step before the cut fail, the old length is restored, which gives back
// the room past it, the holes are punched again, and the kept bytes of the
// other blocks the new text changed are written back: the rest of the file
// was never touched. No room is left reserved past the file's end or in
// its holes, whether the save fails or not, unless the reason says it could
// not be given back. Time and memory follow the bytes written, not the
// file. Raises SaveFailure with a reason for the writer that says what the
// file holds, or RuntimeException with a bare reason where the file's text
// is as it was.
void rewriteFile(DiskWrites &disk, const SaveTarget &target, const QByteArray &bytes);

} // namespace platform
