#pragma once

#include <optional>
#include <string>

// Makes this process's file system calls fail for good, as some file
// systems make them fail, where no such file system can be mounted, or end
// the process at one. Each gives why it could not, if it could not. Only for
// a child process.

// Every change of a file's mode fails with the error, as on a FUSE mount
// that refuses chmod; with 0 it does nothing and says it is done, as on one
// that ignores it.
std::optional<std::string> refuseModeChanges(int error);

// Every new file fails: an unnamed one with the first error, a named one
// with the second, or not at all with 0.
std::optional<std::string> refuseNewFiles(int unnamedError, int namedError);

// Every reservation of room for a file fails with the error, as on a file
// system that cannot reserve any.
std::optional<std::string> refuseRoomReservation(int error);

// Every hole punched into a file fails with the error, as on a file system
// that cannot give back a file's blocks; other reservations work.
std::optional<std::string> refuseHolePunches(int error);

// Every change of an open file's length fails with the error.
std::optional<std::string> refuseLengthChanges(int error);

// Every close of a file fails with the error, as where a file system
// reports a failed write only there; the file stays open.
std::optional<std::string> refuseCloses(int error);

// Every check of a file's permissions by name fails with the error, as where
// the file is moved away just before it.
std::optional<std::string> refuseAccessChecks(int error);

// The process ends, as by SIGSYS, at its first change of a file's extended
// attributes, as a crash there would end it.
std::optional<std::string> endAtAttributeChange();
