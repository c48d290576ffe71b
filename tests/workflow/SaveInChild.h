#pragma once

#include "LyricWorkspace.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A user who saves, with a primary group and other groups. The ids need no
// entry in the system's user and group lists.
struct Writer {
    uid_t user;
    gid_t group;
    std::vector<gid_t> otherGroups = {};
};

// What a save in a child process came to.
struct ChildSave {
    // Why the child could not save as asked; the test is then skipped.
    std::optional<std::string> failure;
    // The signal that ended the child before it reported, or 0.
    int signal = 0;
};

// Runs in the child before the press; gives why it failed, if it did.
using ChildPreparation = std::function<std::optional<std::string>()>;

// What a child process reported before it ended.
struct ChildReport {
    QByteArray report;
    // The signal that ended the child, or 0.
    int signal = 0;
    // Why no child could be run, if none could.
    std::optional<std::string> failure = std::nullopt;
};

// Runs the work in a child process and gives what it reported; a child
// silent for a minute has hung, fails the test and is ended.
ChildReport reportFromChild(const std::function<QByteArray()> &work);

// Presses "Save Lyrics to File" in a child process, so that what is done to
// the process for the save (its user, the system calls it may make, its
// end) stays there. When the tests run as root the child first becomes the
// writer given, so that permission bits hold as for anyone else; a user who
// is not root saves as itself. The child's message boxes are added to the
// workspace's capture.
ChildSave saveInChild(LyricWorkspace &w, const std::optional<Writer> &writer,
                      const ChildPreparation &prepare = {});
