#include "platform/files/Ext4Reserve.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The inode of the initial user namespace's entry under /proc, fixed by the
// kernel.
constexpr ino_t kInitialUserNamespace = 0xEFFFFFFDU;

std::optional<QByteArray> contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

struct ReserveOwners {
    qint64 user = 0;
    qint64 group = 0;
};

// The reserve's user and group from the options the mount of the device
// shows, which name them wherever they are not root's.
std::optional<ReserveOwners> reserveOwners(dev_t device)
{
    const std::optional<QByteArray> mounts = contentsOf(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts)
        return std::nullopt;
    const QByteArray numbers = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray &line : mounts->split('\n')) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS
        const QByteArrayList fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 3 || fields[2] != numbers || separator < 0 || separator + 3 >= fields.size())
            continue;
        if (!QByteArrayList{"ext2", "ext3", "ext4"}.contains(fields[separator + 1]))
            return std::nullopt;
        ReserveOwners owners;
        for (const QByteArray &option : fields[separator + 3].split(',')) {
            bool read = true;
            if (option.startsWith("resuid="))
                owners.user = option.mid(7).toLongLong(&read);
            else if (option.startsWith("resgid="))
                owners.group = option.mid(7).toLongLong(&read);
            if (!read)
                return std::nullopt;
        }
        return owners;
    }
    return std::nullopt;
}

// Whether this process is outside any user namespace, where its ids are
// those the mount names. Inside one, /proc/self/uid_map gives the ids of the
// namespace above alone, and the kernel shows no ancestor, so how deep the
// namespace lies cannot be told.
bool outsideUserNamespaces()
{
    struct stat space {};
    return ::stat("/proc/self/ns/user", &space) == 0 && space.st_ino == kInitialUserNamespace;
}

std::optional<bool> inGroup(gid_t group)
{
    const int most = ::getgroups(0, nullptr);
    if (most < 0)
        return std::nullopt;
    std::vector<gid_t> groups(most);
    const int count = ::getgroups(most, groups.data());
    if (count < 0)
        return std::nullopt;
    groups.resize(count);
    groups.push_back(::getegid());
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether this process, outside any user namespace, may use reserved room
// on any file system.
std::optional<bool> mayUseReservedRoom()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return std::nullopt;
    return (data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)) != 0;
}

// True where any answer is, nothing where none is but one cannot be told.
std::optional<bool> anyOf(std::initializer_list<std::optional<bool>> answers)
{
    bool told = true;
    for (const std::optional<bool> &answer : answers) {
        if (answer.value_or(false))
            return true;
        told = told && answer.has_value();
    }
    return told ? std::optional(false) : std::nullopt;
}

std::optional<bool> mayUseTheReserve(dev_t device)
{
    const std::optional<ReserveOwners> owners = reserveOwners(device);
    if (!owners)
        return std::nullopt;
    // The kernel judges by the user and group the files are written as,
    // which are the effective ones: this program never sets others.
    return anyOf({
        qint64(::geteuid()) == owners->user,
        // Root's group is no reserve group.
        owners->group == 0 ? std::optional(false) : inGroup(gid_t(owners->group)),
        mayUseReservedRoom(),
    });
}

std::optional<qint64> keptForItself(dev_t device)
{
    const QString numbers = QStringLiteral("%1:%2").arg(major(device)).arg(minor(device));
    const QString name = QFileInfo(QFileInfo(QStringLiteral("/sys/dev/block/") + numbers).symLinkTarget()).fileName();
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> clusters =
        contentsOf(QStringLiteral("/sys/fs/ext4/%1/reserved_clusters").arg(name));
    bool read = false;
    const qint64 count = clusters ? clusters->trimmed().toLongLong(&read) : 0;
    return read ? std::optional(count) : std::nullopt;
}

} // namespace

Ext4Reserve ext4ReserveOn(dev_t device)
{
    if (!outsideUserNamespaces())
        return {std::nullopt, keptForItself(device), true};
    return {mayUseTheReserve(device), keptForItself(device), false};
}

} // namespace platform
