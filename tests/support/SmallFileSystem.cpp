#include "SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

SmallFileSystem::SmallFileSystem(qsizetype bytes, int files)
{
    if (geteuid() != 0) {
        m_failure = "needs root to mount a file system";
        return;
    }
    m_home = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_home < 0 || unshare(CLONE_NEWNS) != 0) {
        m_failure = std::string("cannot make a mount namespace: ") + std::strerror(errno);
        return;
    }
    m_unshared = true;
    const QByteArray options = QStringLiteral("size=%1,nr_inodes=%2,mode=0755").arg(bytes).arg(files).toLatin1();
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_failure = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    if (m_unshared)
        setns(m_home, CLONE_NEWNS);
    if (m_home >= 0)
        close(m_home);
}
