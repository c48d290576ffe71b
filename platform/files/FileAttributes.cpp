#include "platform/files/FileAttributes.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cerrno>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kAccessListNotKept = QStringLiteral(
    "The new file could not be given the access list of the existing file, and those it names would lose "
    "access to it");

QString userAttributesNotKept(int error)
{
    return QStringLiteral("The new file could not be given the extended attributes of the existing file (%1)")
        .arg(systemReason(error));
}

// Reads a list or value of the size that the call gives when asked with no
// room, again while it grows between asking and reading. Gives nothing, with
// errno set, when the call fails.
template <typename Read>
std::optional<QByteArray> readSized(Read read)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t length = read(value.data(), value.size());
        if (length >= 0)
            return value.left(length);
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// The old file is open to read, or, where the writer may not read it, only
// to find it (O_PATH). Such a descriptor takes no attribute call, but its
// entry in /proc leads to the same file.
QByteArray entryInProc(int file)
{
    return "/proc/self/fd/" + QByteArray::number(file);
}

ssize_t readAttribute(int file, const char *name, char *value, size_t size)
{
    const ssize_t length = ::fgetxattr(file, name, value, size);
    return length < 0 && errno == EBADF ? ::getxattr(entryInProc(file).constData(), name, value, size) : length;
}

ssize_t listAttributes(int file, char *list, size_t size)
{
    const ssize_t length = ::flistxattr(file, list, size);
    return length < 0 && errno == EBADF ? ::listxattr(entryInProc(file).constData(), list, size) : length;
}

std::optional<QByteArray> attribute(int file, const char *name)
{
    return readSized([&](char *value, size_t size) { return readAttribute(file, name, value, size); });
}

bool isMissingAttribute(int error)
{
    return error == ENODATA || error == ENOTSUP;
}

// The access list that lets users and groups beyond the owner and the
// file's group at the file, in the system's own form.
constexpr char kAccessList[] = "system.posix_acl_access";

void keepAccessList(int oldFile, int descriptor)
{
    const std::optional<QByteArray> list = attribute(oldFile, kAccessList);
    if (!list && isMissingAttribute(errno))
        return;
    if (!list || ::fsetxattr(descriptor, kAccessList, list->constData(), list->size(), 0) != 0)
        throw RuntimeException(kAccessListNotKept);
}

void keepUserAttributes(int oldFile, int descriptor)
{
    const std::optional<QByteArray> names =
        readSized([&](char *list, size_t size) { return listAttributes(oldFile, list, size); });
    if (!names && errno == ENOTSUP)
        return;
    if (!names)
        throw RuntimeException(userAttributesNotKept(errno));
    for (const QByteArray &name : names->split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const std::optional<QByteArray> value = attribute(oldFile, name.constData());
        if (!value && errno == ENODATA)
            continue; // removed since the list was read
        if (!value || ::fsetxattr(descriptor, name.constData(), value->constData(), value->size(), 0) != 0)
            throw RuntimeException(userAttributesNotKept(errno));
    }
}

} // namespace

bool keepOwnership(int descriptor, const struct stat &old)
{
    struct stat made {};
    requireSystemSuccess(::fstat(descriptor, &made) == 0);
    if ((made.st_uid == old.st_uid && made.st_gid == old.st_gid)
        || ::fchown(descriptor, old.st_uid, old.st_gid) == 0)
        return true;
    if (made.st_uid != old.st_uid)
        return false;
    // Where the group bits are clear nobody loses access by a change of
    // group. On a file with an access list they are the list's mask, which
    // bounds every group and user it names beyond the owner.
    return ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0 || !(old.st_mode & S_IRWXG);
}

bool keepMode(int descriptor, const struct stat &old)
{
    const auto modeOf = [descriptor] {
        struct stat made {};
        requireSystemSuccess(::fstat(descriptor, &made) == 0);
        return made.st_mode & 07777;
    };
    // Only a mode that differs is set: some file systems refuse any change.
    const mode_t wanted = old.st_mode & 07777;
    return modeOf() == wanted || (::fchmod(descriptor, wanted) == 0 && modeOf() == wanted);
}

bool hasAccessList(int oldFile)
{
    return readAttribute(oldFile, kAccessList, nullptr, 0) >= 0;
}

void keepExtendedAttributes(int oldFile, int descriptor)
{
    keepAccessList(oldFile, descriptor);
    keepUserAttributes(oldFile, descriptor);
}

} // namespace platform
