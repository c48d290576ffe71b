#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// An access list in the system's own form (little-endian version 2 and
// entries of tag, permissions and id) that lets a second user read the file.
QByteArray accessListWithAReader(uint32_t reader, uint16_t readerPermissions = 4, uint16_t groupPermissions = 4);

// The file's access list in that form, or nothing.
QByteArray accessListOf(const QString &path);
