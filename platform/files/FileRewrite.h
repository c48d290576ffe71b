#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace platform {

class DiskWrites;

// Writes the bytes into the existing regular file itself, for where no new
// file could take its place as the same file to everyone who uses it. The
// old text is never put at risk: room for the new text is reserved first,
// the old bytes are kept, and should any step fail once the file is
// touched, they are written back and synced. Returns once the new text is
// synced. Raises RuntimeException with a reason for the writer that says
// whether the old text is back.
void rewriteFile(DiskWrites &disk, const QString &path, const QByteArray &bytes);

} // namespace platform
