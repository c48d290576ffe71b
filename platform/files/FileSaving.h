#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class DiskWrites;

// Writes the bytes to the file at the path, replacing any file there only
// once every byte is on the disk: a failure leaves the old file as it was.
// A file the writer may not write is refused, as the system decides. The new
// file keeps the old one's owner, group, mode and access list; once it is in
// place its folder is synced too, so that the save lasts. Where no new file
// could keep the owner or take the mode, or the file has other names, the
// file is written over in place instead, with its old text put back on any
// failure. A device is written in place; a pipe or socket is refused without
// waiting for a reader. Raises RuntimeException with a reason for the
// writer on any failure.
void saveFileSafely(const QString &path, const QByteArray &bytes, DiskWrites &disk);

} // namespace platform
