#include "platform/FileSaving.h"

#include "platform/DiskWrites.h"
#include "platform/Exceptions.h"
#include "platform/FileAttributes.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

const QString kFolderRefusesSafeSave = QStringLiteral(
    "This folder does not allow a safe save, as no new file can be created in it. "
    "The existing file was left unchanged.");

const QString kFileSystemFull = QStringLiteral(
    "The file system is full: no new file can be created in this folder. The existing file was left unchanged.");

const QString kNotAFile = QStringLiteral("This is a pipe or a socket, not a file. Nothing was written to it.");

const QString kFolderKeepsOthersFiles = QStringLiteral(
    "This folder lets only a file's owner replace it, and the existing file belongs to someone else. "
    "The existing file was left unchanged.");

QString linkedFolderRefusesSafeSave(const QString &folder)
{
    return QStringLiteral("The folder \"%1\" that holds the linked file does not allow a safe save, as no new "
                          "file can be created in it. The existing file was left unchanged.")
        .arg(QDir::toNativeSeparators(folder));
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

// An open file, closed on release. Closing it on purpose checks the close:
// some file systems report a failed write only there.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    // Takes charge of a descriptor while holding none.
    void take(int descriptor) { m_descriptor = descriptor; }
    void close() { requireSystemSuccess(::close(std::exchange(m_descriptor, -1)) == 0); }

private:
    int m_descriptor;
};

// Writes every byte; a short write is retried with the rest, so that a disk
// that fills up reports its own reason.
void writeAll(int descriptor, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count = DiskWrites::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw RuntimeException(systemReason(count < 0 ? errno : EIO));
        written += count;
    }
}

bool isPipeOrSocket(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
}

// As many links in a row as the system follows before it gives up.
constexpr int kMostLinksFollowed = 40;

// The file that a chain of links leads to, found or yet to be made; a name
// that is no link stands for itself. The new file replaces the target in its
// own folder, and the link stays as it is.
QString linkTarget(const QString &path)
{
    QFileInfo file(path);
    for (int followed = 0; file.isSymLink(); ++followed) {
        if (followed == kMostLinksFollowed)
            throw RuntimeException(systemReason(ELOOP));
        file.setFile(file.symLinkTarget());
    }
    return file.filePath();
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
    Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    requireSystemSuccess(file.get() >= 0);
    struct stat opened {};
    requireSystemSuccess(::fstat(file.get(), &opened) == 0);
    if (isPipeOrSocket(opened.st_mode))
        throw RuntimeException(kNotAFile);
    requireSystemSuccess(::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) == 0);
    writeAll(file.get(), bytes);
    file.close();
}

// A new file beside the one it is to replace. Its name is short, so that it
// fits any folder that holds the old name, and it is removed again unless it
// takes the old file's place.
class ReplacementFile {
public:
    ReplacementFile(const QString &folder, mode_t mode)
    {
        constexpr int kTries = 100;
        for (int attempt = 0; attempt < kTries && m_file.get() < 0; ++attempt) {
            m_path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".quillbrook-") + randomLetters()));
            m_file.take(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (m_file.get() < 0 && errno != EEXIST)
                break;
        }
        m_error = m_file.get() < 0 ? errno : 0;
    }
    ~ReplacementFile()
    {
        if (m_error == 0 && !m_placed)
            ::unlink(m_path.constData());
    }
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // The reason the file could not be made, or 0.
    int error() const { return m_error; }
    int descriptor() const { return m_file.get(); }
    void close() { m_file.close(); }

    // Puts the closed file in the place of the given one; gives false, with
    // errno set, where it cannot.
    bool replace(const QString &path)
    {
        m_placed = ::rename(m_path.constData(), QFile::encodeName(path).constData()) == 0;
        return m_placed;
    }

private:
    static QString randomLetters()
    {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString letters;
        for (int index = 0; index < 6; ++index)
            letters.append(QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]));
        return letters;
    }

    Descriptor m_file;
    QByteArray m_path;
    int m_error = 0;
    bool m_placed = false;
};

// Whether a sticky folder keeps the writer from replacing the old file:
// there only the owner of the file or of the folder, or root, may do it.
bool stickyFolderForbidsReplacing(int descriptor, const QString &folderPath, const struct stat &old)
{
    struct stat made {};
    struct stat folder {};
    return ::fstat(descriptor, &made) == 0 && ::stat(QFile::encodeName(folderPath).constData(), &folder) == 0
        && (folder.st_mode & S_ISVTX) && made.st_uid != 0 && made.st_uid != old.st_uid
        && made.st_uid != folder.st_uid;
}

// Why no new file could be made beside the old one. Where the old file would
// take the text in place, nothing is written all the same, as writing over
// it directly would lose it to any failure.
QString creationRefused(int error, const QString &picked, const QString &target, bool replacing)
{
    if (replacing && error == ENOSPC)
        return kFileSystemFull;
    if (!replacing || !isWritableInPlace(target))
        return systemReason(error);
    return picked == target ? kFolderRefusesSafeSave : linkedFolderRefusesSafeSave(QFileInfo(target).absolutePath());
}

// The whole text goes to a new file beside the old one, which takes its
// place only once every byte is on the disk: a failure leaves the old file
// as it was, and no new file behind.
void replaceWhole(const QString &picked, const QString &target, const struct stat *old, const QByteArray &bytes)
{
    const QString folder = QFileInfo(target).absolutePath();
    // A replacement lets nobody in whom the old file kept out, not even
    // before it takes the old file's mode.
    ReplacementFile file(folder, old ? 0600 : 0666);
    if (file.error() != 0)
        throw RuntimeException(creationRefused(file.error(), picked, target, old != nullptr));
    const bool stickyRefusal = old && stickyFolderForbidsReplacing(file.descriptor(), folder, *old);
    if (old) {
        if (!keepOwnership(file.descriptor(), *old))
            throw RuntimeException(stickyRefusal ? kFolderKeepsOthersFiles : groupCannotBeKept(old->st_gid));
        keepExtendedAttributes(target, file.descriptor());
    }
    writeAll(file.descriptor(), bytes);
    requireSystemSuccess(DiskWrites::sync(file.descriptor()) == 0);
    file.close();
    if (!file.replace(target))
        throw RuntimeException(stickyRefusal ? kFolderKeepsOthersFiles : systemReason(errno));
}

} // namespace

void saveFileSafely(const QString &path, const QByteArray &bytes)
{
    const QString target = linkTarget(path);
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw RuntimeException(systemReason(errno));
    if (exists && isPipeOrSocket(old.st_mode))
        throw RuntimeException(kNotAFile);
    if (exists && S_ISDIR(old.st_mode))
        throw RuntimeException(systemReason(EISDIR));
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(target, bytes);
        return;
    }
    replaceWhole(path, target, exists ? &old : nullptr, bytes);
}

} // namespace platform
