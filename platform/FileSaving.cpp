#include "platform/FileSaving.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const QString kFolderRefusesSafeSave = QStringLiteral(
    "This folder does not allow a safe save, as no new file can be created in it. "
    "The existing file was left unchanged.");

const QString kNotAFile = QStringLiteral("This is a pipe or a socket, not a file. Nothing was written to it.");

const QString kFolderKeepsOthersFiles = QStringLiteral(
    "This folder lets only a file's owner replace it, and the existing file belongs to someone else. "
    "The existing file was left unchanged.");

const QString kAccessListNotKept = QStringLiteral(
    "The new file could not be given the access list of the existing file, and those it names would lose "
    "access to it. The existing file was left unchanged.");

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void requireSuccess(bool succeeded, const QFileDevice &file)
{
    if (!succeeded)
        throw RuntimeException(file.errorString());
}

void requireSystemSuccess(bool succeeded)
{
    if (!succeeded)
        throw RuntimeException(systemReason(errno));
}

// Writes every byte. A short write is retried with the rest, so that a disk
// that fills up reports its own reason.
void writeAll(QFileDevice &file, const QByteArray &bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        requireSuccess(count > 0, file);
        written += count;
    }
}

bool isPipeOrSocket(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
}

QString groupName(gid_t group)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group *found = nullptr;
    if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(group);
}

QString groupCannotBeKept(gid_t group)
{
    return QStringLiteral("The existing file belongs to the group \"%1\", which you are not a member of: "
                          "a new file could not keep that group, and its members would lose access to it. "
                          "The existing file was left unchanged.")
        .arg(groupName(group));
}

// Opens the file for writing without changing it, to learn whether the file
// itself would take the text.
bool isWritableInPlace(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly);
}

// A device or the like is written in place: renaming a temporary file over
// it would replace the device itself. The open never waits: a pipe that
// took the place of the device since it was looked at is refused.
void writeInPlace(const QString &path, const QByteArray &bytes)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    requireSystemSuccess(descriptor >= 0);
    QFile file;
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw RuntimeException(file.errorString());
    }
    struct stat opened {};
    requireSystemSuccess(::fstat(descriptor, &opened) == 0);
    if (isPipeOrSocket(opened.st_mode))
        throw RuntimeException(kNotAFile);
    requireSystemSuccess(::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0);
    writeAll(file, bytes);
}

// The access list that lets users and groups beyond the owner and the
// file's group at the file, in the system's own form.
constexpr char kAccessList[] = "system.posix_acl_access";

// Gives the new file the old one's access list, if it has one.
bool keepAccessList(const QString &path, int descriptor)
{
    const QByteArray name = QFile::encodeName(path);
    const ssize_t size = ::getxattr(name.constData(), kAccessList, nullptr, 0);
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP;
    QByteArray list(size, Qt::Uninitialized);
    const ssize_t length = ::getxattr(name.constData(), kAccessList, list.data(), list.size());
    return length >= 0 && ::fsetxattr(descriptor, kAccessList, list.constData(), length, 0) == 0;
}

// Gives the new file the old one's group and mode, so that nobody who could
// use the old file is locked out of the new one, and its owner where the
// writer may hand the file over (as root); otherwise the writer owns it.
// Gives false when the group cannot be kept.
bool keepOwnership(const QSaveFile &file, const struct stat &old)
{
    const int descriptor = file.handle();
    struct stat made {};
    requireSystemSuccess(::fstat(descriptor, &made) == 0);
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 && made.st_gid != old.st_gid
            && ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0)
            return false;
        // A change of owner or group clears the set-user and set-group bits.
        requireSystemSuccess(::fstat(descriptor, &made) == 0);
    }
    // Only a mode that differs is set: some file systems refuse any change.
    if ((made.st_mode & 07777) != (old.st_mode & 07777))
        requireSystemSuccess(::fchmod(descriptor, old.st_mode & 07777) == 0);
    return true;
}

// Whether a sticky folder keeps the writer from replacing the old file:
// there only the owner of the file or of the folder, or root, may do it.
bool stickyFolderForbidsReplacing(const QSaveFile &file, const QString &path, const struct stat &old)
{
    struct stat made {};
    struct stat folder {};
    const QString folderPath = QFileInfo(QFileInfo(path).canonicalFilePath()).path();
    return ::fstat(file.handle(), &made) == 0
        && ::stat(QFile::encodeName(folderPath).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX)
        && made.st_uid != 0 && made.st_uid != old.st_uid && made.st_uid != folder.st_uid;
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes)
{
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    if (exists && isPipeOrSocket(old.st_mode))
        throw RuntimeException(kNotAFile);
    if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
        writeInPlace(path, bytes);
        return;
    }
    // The whole text goes to a file beside the old one, which takes its
    // place only once every byte is written: a failure leaves the old file
    // as it was. Where the folder takes no new file, nothing is written, as
    // writing over the old file directly would lose it to any failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (exists && S_ISREG(old.st_mode) && isWritableInPlace(path))
            throw RuntimeException(kFolderRefusesSafeSave);
        throw RuntimeException(file.errorString());
    }
    const bool replacesAFile = exists && S_ISREG(old.st_mode);
    const bool stickyRefusal = replacesAFile && stickyFolderForbidsReplacing(file, path, old);
    if (replacesAFile && !keepOwnership(file, old))
        throw RuntimeException(stickyRefusal ? kFolderKeepsOthersFiles : groupCannotBeKept(old.st_gid));
    if (replacesAFile && !keepAccessList(path, file.handle()))
        throw RuntimeException(kAccessListNotKept);
    writeAll(file, bytes);
    if (!file.commit()) {
        if (stickyRefusal)
            throw RuntimeException(kFolderKeepsOthersFiles);
        throw RuntimeException(file.errorString());
    }
}

} // namespace platform
