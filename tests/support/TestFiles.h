#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// Test files read, written and given owners and modes, each call failing
// the test where the system refuses.

// The file's bytes, or "<unreadable>".
QByteArray fileBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
void setOwner(const QString &path, uid_t user, gid_t group);
void setMode(const QString &path, mode_t mode);
// The file's status, all zero where it cannot be had.
struct stat statusOf(const QString &path);
// The file's "user.comment" attribute, or nothing.
QByteArray commentOf(const QString &path);
