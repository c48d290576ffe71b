#pragma once

#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace platform {

// What an ext4 file system (ext2 and ext3 too, which ext4 mounts) on the
// device keeps back from the room it leaves to every user.
struct Ext4Reserve {
    // Whether this process may take the blocks kept for the reserve's user
    // and group, as the kernel judges: its user is the mount's resuid (root
    // by default), it is in the mount's resgid, or it may use reserved room
    // (CAP_SYS_RESOURCE). Nothing where that cannot be told, as inside any
    // user namespace.
    std::optional<bool> mayUseIt;
    // The clusters ext4 keeps for itself, which no one takes; nothing where
    // the system does not tell.
    std::optional<qint64> keptForItself;
    // Whether this process is inside a user namespace, whose ids cannot be
    // matched with those the mount names.
    bool insideUserNamespace = false;
};

Ext4Reserve ext4ReserveOn(dev_t device);

} // namespace platform
