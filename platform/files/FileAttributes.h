#pragma once

#include <sys/stat.h>

namespace platform {

// What a new file takes over from the file it is to replace, so that nobody
// who could use the old file is locked out of the new one and nothing kept
// on the old file is lost. Each raises RuntimeException with a reason for the
// writer when the new file cannot take it over.

// The old file's owner and group, where the writer may hand the file over
// (as root); for the writer's own file, its group. A group the writer is not
// in is given up only where it grants no access to the old file: the new
// file then takes the writer's group. Gives false where the owner, or a
// group that grants access, cannot be kept.
bool keepOwnership(int descriptor, const struct stat &old);

// The old file's access list and user attributes (a comment, the address a
// download came from), read from the old file open to read, or only to find
// it where the writer may not read it. Given while the new file's mode still
// lets its owner write them.
void keepExtendedAttributes(int oldFile, int descriptor);

// The old file's mode, set last: a change of owner or group clears the
// set-user and set-group bits, and a mode without write for the owner would
// keep the attributes out. Gives false where the file system refuses the
// mode or ignores it.
bool keepMode(int descriptor, const struct stat &old);

// Whether the old file, open as for keepExtendedAttributes(), has an access
// list of its own.
bool hasAccessList(int oldFile);

} // namespace platform
