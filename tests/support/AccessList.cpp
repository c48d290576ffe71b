/*
 * Builds and reads the binary access list kept in a file's system.posix_acl_access extended
 * attribute: a 4-byte version, then 8-byte entries, all little-endian.
 */
#include "AccessList.h"

#include <QFile>

#include <sys/xattr.h>

QByteArray accessListWithAReader(uint32_t reader, uint16_t readerPermissions, uint16_t groupPermissions)
{
    struct Entry {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    constexpr uint32_t kNoId = 0xffffffff;
    const uint16_t mask = readerPermissions | groupPermissions;
    // 4 + 5 times 8 makes 44 bytes; the fourth entry holds the two permission sets ORed, so reader
    // 6 with group 4 gives 6.
    const Entry entries[] = {{0x01, 6, kNoId},
                             {0x02, readerPermissions, reader},
                             {0x04, groupPermissions, kNoId},
                             {0x10, mask, kNoId},
                             {0x20, 0, kNoId}};
    QByteArray list;
    const auto append = [&list](uint32_t value, int bytes) {
        for (int index = 0; index < bytes; ++index)
            list.append(char((value >> (8 * index)) & 0xff));
    };
    append(2, 4);
    for (const Entry &entry : entries) {
        append(entry.tag, 2);
        append(entry.permissions, 2);
        append(entry.id, 4);
    }
    return list;
}

QByteArray accessListOf(const QString &path)
{
    char list[1024];
    // Fails, giving an empty array, when the file has no such attribute or its list exceeds 1024
    // bytes.
    const ssize_t length = getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list, sizeof list);
    return length < 0 ? QByteArray() : QByteArray(list, length);
}
