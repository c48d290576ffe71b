#include "platform/files/Ext4Reserve.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <initializer_list>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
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

// A map of ids from this process's user namespace to those the kernel
// knows outside any (/proc/self/uid_map or gid_map).
class IdMap {
public:
    // Nothing where the map cannot be read.
    static std::optional<IdMap> read(const QString &path)
    {
        const std::optional<QByteArray> lines = contentsOf(path);
        if (!lines)
            return std::nullopt;
        return IdMap(lines->split('\n'));
    }

    // Nothing where the id is not mapped.
    std::optional<qint64> outside(qint64 id) const
    {
        for (const QByteArray &line : m_ranges) {
            const QByteArrayList range = line.simplified().split(' ');
            if (range.size() != 3)
                continue;
            const qint64 inside = range[0].toLongLong();
            if (id >= inside && id < inside + range[2].toLongLong())
                return range[1].toLongLong() + (id - inside);
        }
        return std::nullopt;
    }

private:
    explicit IdMap(QByteArrayList ranges) : m_ranges(std::move(ranges)) {}

    QByteArrayList m_ranges;
};

std::optional<bool> inGroup(qint64 group)
{
    const std::optional<IdMap> groupMap = IdMap::read(QStringLiteral("/proc/self/gid_map"));
    const int most = ::getgroups(0, nullptr);
    if (!groupMap || most < 0)
        return std::nullopt;
    std::vector<gid_t> groups(most);
    const int count = ::getgroups(most, groups.data());
    if (count < 0)
        return std::nullopt;
    groups.resize(count);
    groups.push_back(::getegid());
    for (const gid_t ours : groups) {
        const std::optional<qint64> id = groupMap->outside(ours);
        if (!id)
            return std::nullopt;
        if (*id == group)
            return true;
    }
    return false;
}

// Whether this process may use reserved room on any file system.
std::optional<bool> mayUseReservedRoom()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return std::nullopt;
    if (!(data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)))
        return false;
    struct stat space {};
    if (::stat("/proc/self/ns/user", &space) != 0)
        return std::nullopt;
    return space.st_ino == kInitialUserNamespace;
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
    const std::optional<IdMap> userMap = IdMap::read(QStringLiteral("/proc/self/uid_map"));
    const std::optional<qint64> user = userMap ? userMap->outside(::geteuid()) : std::nullopt;
    return anyOf({
        user ? std::optional(*user == owners->user) : std::nullopt,
        // Root's group is no reserve group.
        owners->group == 0 ? std::optional(false) : inGroup(owners->group),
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
    return {mayUseTheReserve(device), keptForItself(device)};
}

} // namespace platform
