/*
 * Makes the replacement either as an unnamed O_TMPFILE in the folder, where /proc/self/fd can be
 * searched, or else under a random hidden name created with O_EXCL. An unnamed file gets a name
 * only in linkIntoFolder, by linking its /proc path; replace then renames that name over the
 * target. Both ways of naming go through makeUnderFreeName, which draws a new name after each
 * EEXIST. The destructor removes a named file that never took the target's place.
 */
#include "platform/files/ReplacementFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray randomName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(".quillbrook-");
    for (int index = 0; index < 6; ++index)
        name.append(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

// An unnamed file is given its name through /proc: linking it by its
// descriptor alone needs a privilege that writers lack.
bool canNameUnnamedFiles()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

// These errors mean O_TMPFILE is not supported here, so a named file is made instead; any other
// error becomes the creation error.
bool isUnnamedFileUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

} // namespace

template <typename Make>
int ReplacementFile::makeUnderFreeName(QByteArray &picked, Make make)
{
    constexpr int kTries = 100;
    int error = EEXIST;
    // Stops at the first result that is not EEXIST; after 100 collisions EEXIST is returned,
    // meaning no free name.
    for (int attempt = 0; attempt < kTries && error == EEXIST; ++attempt) {
        const QByteArray name = randomName();
        error = make(name);
        if (error == 0)
            picked = name;
    }
    return error;
}

ReplacementFile::ReplacementFile(int folder, mode_t mode) : m_folder(folder)
{
    if (canNameUnnamedFiles()) {
        m_file.take(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (m_file.get() >= 0 || !isUnnamedFileUnsupported(errno)) {
            m_creationError = m_file.get() < 0 ? errno : 0;
            return;
        }
    }
    m_creationError = makeUnderFreeName(m_name, [&](const QByteArray &name) {
        m_file.take(::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        return m_file.get() < 0 ? errno : 0;
    });
}

ReplacementFile::~ReplacementFile()
{
    // An unnamed file needs no removal: closing its descriptor frees it.
    if (!m_name.isEmpty() && !m_placed)
        ::unlinkat(m_folder, m_name.constData(), 0);
}

int ReplacementFile::linkIntoFolder()
{
    // A file made under a name is in the folder already.
    if (!m_name.isEmpty())
        return 0;
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(m_file.get());
    return makeUnderFreeName(m_name, [&](const QByteArray &name) {
        return ::linkat(AT_FDCWD, unnamed.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                             : errno;
    });
}

bool ReplacementFile::replace(const QByteArray &name)
{
    // Once set, m_placed keeps the destructor from removing the name, which is now the target's.
    m_placed = ::renameat(m_folder, m_name.constData(), m_folder, name.constData()) == 0;
    return m_placed;
}

} // namespace platform
