#include "platform/files/FileRewrite.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"
#include "platform/files/Descriptor.h"
#include "platform/files/DiskWrites.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kUnreadable = QStringLiteral(
    "This file can only be written over in place, and it cannot be read, so its text could not be put back "
    "should the save fail. The existing file was left unchanged.");

QString leftUnchanged(int error)
{
    return QStringLiteral("%1. The existing file was left unchanged.").arg(systemReason(error));
}

QString writtenBack(int error)
{
    return QStringLiteral("The lyrics could not be written into the file (%1). Its old text was written back, "
                          "so the file is as it was.")
        .arg(systemReason(error));
}

QString notPutBack(int error, int restoreError)
{
    return QStringLiteral("The lyrics could not be written into the file (%1), and its old text could not be "
                          "put back (%2), so the file may no longer be as it was.")
        .arg(systemReason(error), systemReason(restoreError));
}

// The whole text of the file, or the reason it could not be read.
int readAll(int descriptor, QByteArray &text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, text.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            return 0;
        text.append(buffer, count);
    }
}

// Makes the file hold exactly the text and syncs it; gives 0, or the
// reason it could not.
int writeWhole(DiskWrites &disk, int descriptor, const QByteArray &text)
{
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = disk.writeAll(descriptor, text.constData(), text.size()))
        return error;
    if (::ftruncate(descriptor, text.size()) != 0 || disk.sync(descriptor) != 0)
        return errno;
    return 0;
}

} // namespace

void rewriteFile(DiskWrites &disk, const QString &path, const QByteArray &bytes)
{
    // Never blocks: a pipe that took the file's place since it was looked
    // at fails at the read instead.
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        throw RuntimeException(errno == EACCES ? kUnreadable : leftUnchanged(errno));
    QByteArray old;
    if (const int error = readAll(file.get(), old))
        throw RuntimeException(leftUnchanged(error));

    // A file system that cannot reserve room shows a full disk at a write.
    const int reserveError = ::posix_fallocate(file.get(), 0, bytes.size());
    if (reserveError != 0 && reserveError != EOPNOTSUPP && reserveError != EINVAL) {
        // Nothing was written, but a reservation cut short may have made
        // the file longer.
        if (::ftruncate(file.get(), old.size()) != 0)
            throw RuntimeException(notPutBack(reserveError, errno));
        throw RuntimeException(leftUnchanged(reserveError));
    }
    if (const int error = writeWhole(disk, file.get(), bytes)) {
        if (const int restoreError = writeWhole(disk, file.get(), old))
            throw RuntimeException(notPutBack(error, restoreError));
        throw RuntimeException(writtenBack(error));
    }
    file.close();
}

} // namespace platform
