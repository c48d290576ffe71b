/*
 * Helpers for test files built on QFile and POSIX calls. The writing ones assert with gtest, so a
 * refused call fails the current test and returns from the helper.
 */
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void setOwner(const QString &path, uid_t user, gid_t group)
{
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), user, group), 0) << path.toStdString();
}

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

struct stat statusOf(const QString &path)
{
    struct stat status {};
    // The result of stat is not checked; status was zeroed above, so a missing file reads as all
    // zero.
    stat(QFile::encodeName(path).constData(), &status);
    return status;
}

QByteArray commentOf(const QString &path)
{
    char comment[256];
    // At most 256 bytes are read; a missing attribute, or a longer value, makes getxattr return -1
    // and gives an empty array.
    const ssize_t length = getxattr(QFile::encodeName(path).constData(), "user.comment", comment, sizeof comment);
    return length < 0 ? QByteArray() : QByteArray(comment, length);
}
