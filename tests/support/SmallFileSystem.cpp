/*
 * Mounts either a size-limited tmpfs or a freshly formatted disk image on a loop device over a
 * temporary folder, inside a private mount namespace entered first. Each constructor stores its
 * first failure in m_failure and stops there. m_home, m_unshared and m_mounted record how far it
 * got, so the destructor undoes only those steps: it detaches the mount, then returns to the saved
 * namespace.
 */
#include "SmallFileSystem.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

namespace {

// Reads errno as it stands, so it is called before any other call can change it.
std::string failureOf(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

bool SmallFileSystem::enterOwnMountNamespace()
{
    if (geteuid() != 0) {
        m_failure = "needs root to mount a file system";
        return false;
    }
    // A descriptor of the current mount namespace is kept so the destructor can setns back to it.
    m_home = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_home < 0 || unshare(CLONE_NEWNS) != 0) {
        m_failure = failureOf("cannot make a mount namespace");
        return false;
    }
    m_unshared = true;
    // Making every mount under / private, recursively, keeps the later mount from propagating into
    // the namespace this one was copied from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_failure = failureOf("cannot make the mount namespace private");
        return false;
    }
    return true;
}

SmallFileSystem::SmallFileSystem(qsizetype bytes, int files)
{
    if (!enterOwnMountNamespace())
        return;
    // For bytes 1048576 and files 16 the options are "size=1048576,nr_inodes=16,mode=0755"; tmpfs
    // reads nr_inodes=0 as no limit.
    const QByteArray options = QStringLiteral("size=%1,nr_inodes=%2,mode=0755").arg(bytes).arg(files).toLatin1();
    if (mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_failure = failureOf("cannot mount a tmpfs");
        return;
    }
    m_mounted = true;
}

SmallFileSystem::OnDisk SmallFileSystem::ext4(int blockBytes, int percentKeptForRoot)
{
    // With blockBytes 4096 and percentKeptForRoot 5 the arguments are -q -F -m 5 -b 4096; at
    // blockBytes 0, -b is left out.
    OnDisk kind{QStringLiteral("ext4"),
                {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"), QString::number(percentKeptForRoot)}};
    if (blockBytes != 0)
        kind.formatting << QStringLiteral("-b") << QString::number(blockBytes);
    return kind;
}

SmallFileSystem::OnDisk SmallFileSystem::btrfs()
{
    return {QStringLiteral("btrfs"), {QStringLiteral("-q"), QStringLiteral("-f")}};
}

SmallFileSystem::OnDisk SmallFileSystem::xfs()
{
    return {QStringLiteral("xfs"), {QStringLiteral("-q"), QStringLiteral("-f")}};
}

SmallFileSystem::SmallFileSystem(const OnDisk &kind, qsizetype bytes)
{
    QByteArray device;
    int loop = -1;
    if (geteuid() != 0)
        m_failure = "needs root to mount a file system";
    else
        m_failure = attachImage(kind, bytes, device, loop);
    if (!m_failure && enterOwnMountNamespace()) {
        if (mount(device.constData(), QFile::encodeName(m_folder.path()).constData(), kind.type.toLatin1().constData(),
                  0, kind.options.isEmpty() ? nullptr : kind.options.constData())
            == 0)
            m_mounted = true;
        else
            m_failure = failureOf(("cannot mount the " + kind.type.toStdString() + " image").c_str());
    }
    // The device detaches itself once it is neither open nor mounted.
    if (loop >= 0)
        close(loop);
}

std::optional<std::string> SmallFileSystem::attachImage(const OnDisk &kind, qsizetype bytes, QByteArray &device,
                                                        int &loop)
{
    // Only /usr/sbin and /sbin are searched, not PATH.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.") + kind.type,
                                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (mkfs.isEmpty())
        return "no mkfs." + kind.type.toStdString() + " here";
    const QString image = m_imageFolder.filePath(QStringLiteral("disk.img"));
    if (!QFile(image).open(QIODevice::WriteOnly) || !QFile::resize(image, bytes))
        return "cannot make the image file";
    QProcess format;
    format.start(mkfs, QStringList(kind.formatting) << image);
    if (!format.waitForFinished(60'000) || format.exitStatus() != QProcess::NormalExit || format.exitCode() != 0)
        return "mkfs." + kind.type.toStdString() + " failed: " + format.readAllStandardError().toStdString();

    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0)
        return failureOf("no loop devices here");
    const int imageFile = open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
    // A failed open sets failure, which skips the loop below while control is still closed at the
    // end.
    std::optional<std::string> failure = imageFile < 0 ? std::optional(failureOf("cannot open the image")) : std::nullopt;
    // Another program may take the free device first.
    for (int attempt = 0; !failure && attempt < 10; ++attempt) {
        const int number = ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            failure = failureOf("no free loop device");
            break;
        }
        device = "/dev/loop" + QByteArray::number(number);
        loop = open(device.constData(), O_RDWR | O_CLOEXEC);
        // LOOP_CONFIGURE binds the image descriptor and sets autoclear in one call.
        loop_config config{};
        config.fd = static_cast<__u32>(imageFile);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (loop >= 0 && ioctl(loop, LOOP_CONFIGURE, &config) == 0)
            break;
        // errno is read before failureOf and close run. EBUSY means another program bound this
        // device first, so the failure is cleared and the next attempt asks for a new free number.
        const bool taken = errno == EBUSY;
        failure = failureOf("cannot attach the image to a loop device");
        if (loop >= 0)
            close(std::exchange(loop, -1));
        if (taken)
            failure.reset();
    }
    // Ten busy devices in a row leave failure empty with loop at -1; that case is named here.
    if (!failure && loop < 0)
        failure = "every free loop device was taken by another program";
    if (imageFile >= 0)
        close(imageFile);
    close(control);
    return failure;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH unmounts even while files on it are still open.
    if (m_mounted)
        umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    if (m_unshared)
        setns(m_home, CLONE_NEWNS);
    if (m_home >= 0)
        close(m_home);
}
