#pragma once

#include <QString>

#include <utility>

namespace platform {

// A path split at its last slash.
struct PathInFolder {
    explicit PathInFolder(const QString &path);
    PathInFolder(QString folder, QString name) : folder(std::move(folder)), name(std::move(name)) {}
    QString joined() const;

    QString folder;
    QString name;
};

struct SaveTarget {
    PathInFolder place;
    // Whether a link led there.
    bool linked;
};

// The file that the path leads to, found or yet to be made, as the system
// reaches it: every link on the way followed, ".." taken from the folder a
// link really is in. The new file replaces the target in its own folder, and
// the links stay as they are. A folder that cannot be reached is left as
// text, for the save to report. A link in a folder that everyone may write
// but only owners may empty (such as /tmp) is followed only where it is the
// writer's or the folder owner's, as the system does where it protects links:
// a stranger's link there may lead onto the writer's own file. Raises
// RuntimeException with a reason for the writer where a link is not followed.
SaveTarget saveTargetOf(const QString &path);

} // namespace platform
