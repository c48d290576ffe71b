#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class DiskWrites;

// Writes the bytes to the file at the path, replacing any file there only
// once every byte is on the disk: a failure leaves the old file as it was.
// The path is walked once (see SaveTarget); the save then works in the
// folder it found. A file the writer may not write is refused, as the system
// decides. The new file keeps the old one's owner, group, mode and access
// list; once it is in place its folder is synced too, so that the save
// lasts. Where no new file could keep the owner, the group or the mode, the
// file has other names, or its folder takes no new file, the file is written
// over in place instead, with its old text put back on a failure. A device
// is written in place; a pipe or socket is refused without waiting for a
// reader. A folder that the writer may write and search but not read is
// synced through its whole file system. Raises SaveFailure with a reason for
// the writer on any failure, which says what the file holds after it;
// std::bad_alloc only where memory ran out before the file was touched
// (later, the reason says so, and what the file may hold).
void saveFileSafely(const QString &path, const QByteArray &bytes, DiskWrites &disk);

} // namespace platform
