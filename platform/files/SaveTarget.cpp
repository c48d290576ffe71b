#include "platform/files/SaveTarget.h"

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// As many links in a row as the system follows before it gives up.
constexpr int kMostLinksFollowed = 40;

QString othersLinkInSharedFolder(const QString &link)
{
    return QStringLiteral("The link \"%1\" belongs to someone else in a shared folder, so it was not followed. "
                          "Nothing was written.")
        .arg(QDir::toNativeSeparators(link));
}

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + '/' + name;
}

QString parentOf(const QString &folder)
{
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return folder.left(std::max<qsizetype>(slash, 1));
}

// The system's rule for links in a folder that everyone may write but only
// owners may empty: there a link is followed only where it is the
// follower's or the folder owner's.
bool mayFollow(const QString &folder, const struct stat &link)
{
    struct stat status {};
    requireSystemSuccess(::stat(QFile::encodeName(folder).constData(), &status) == 0);
    const bool shared = (status.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

QString linkText(const QString &link)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), text, sizeof text);
    requireSystemSuccess(length >= 0);
    return QFile::decodeName(QByteArray(text, length));
}

} // namespace

PathInFolder::PathInFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QStringLiteral(".") : path.left(std::max<qsizetype>(slash, 1));
    name = path.mid(slash + 1);
}

QString PathInFolder::joined() const
{
    return inFolder(folder, name);
}

// The path is walked name by name, as the system walks it: the folder
// reached so far holds no link, so ".." is its parent by name.
SaveTarget saveTargetOf(const QString &path)
{
    QString folder = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QDir::currentPath();
    QStringList rest = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool linked = false;
    for (int followed = 0; !rest.isEmpty();) {
        const QString name = rest.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            folder = parentOf(folder);
            continue;
        }
        const QString entry = inFolder(folder, name);
        struct stat status {};
        const bool found = ::lstat(QFile::encodeName(entry).constData(), &status) == 0;
        if (!found || !S_ISLNK(status.st_mode)) {
            if (rest.isEmpty())
                return {PathInFolder(folder, name), linked};
            if (!found || !S_ISDIR(status.st_mode))
                return {PathInFolder(inFolder(entry, rest.join(QLatin1Char('/')))), linked};
            folder = entry;
            continue;
        }
        if (followed++ == kMostLinksFollowed)
            throw RuntimeException(systemReason(ELOOP));
        if (!mayFollow(folder, status))
            throw RuntimeException(othersLinkInSharedFolder(entry));
        const QString text = linkText(entry);
        linked = linked || rest.isEmpty();
        rest = text.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
        if (text.startsWith(QLatin1Char('/')))
            folder = QStringLiteral("/");
    }
    return {PathInFolder(folder), linked};
}

} // namespace platform
