#pragma once

#include <QString>

#include <sys/stat.h>

namespace platform {

// What a new file takes over from the file it is to replace, so that nobody
// who could use the old file is locked out of the new one and nothing kept
// on the old file is lost. Each raises RuntimeException with a reason for the
// writer when the new file cannot take it over.

// The old file's group and mode, and its owner where the writer may hand the
// file over (as root); otherwise the writer owns it. A group the writer is not
// in is given up only where it grants no access to the old file: the new
// file then takes the writer's group. Gives false where it does grant
// access and cannot be kept.
bool keepOwnership(int descriptor, const struct stat &old);

// The old file's access list and user attributes (a comment, the address a
// download came from).
void keepExtendedAttributes(const QString &oldPath, int descriptor);

} // namespace platform
