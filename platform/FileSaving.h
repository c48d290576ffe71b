#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes the bytes to the file at the path, replacing any file there only
// once every byte is written: a failure leaves the old file as it was. The
// new file keeps the old one's group, mode and access list, and its owner
// where the writer may hand it over. A device is written in place; a pipe or socket is
// refused without waiting for a reader. Raises RuntimeException with a
// reason for the writer on any failure.
void saveFileSafely(const QString &path, const QByteArray &bytes);

} // namespace platform
