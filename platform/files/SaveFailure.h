#pragma once

#include "platform/base/Exceptions.h"
#include "platform/base/SystemError.h"

#include <QString>

#include <new>

namespace platform {

// Why a save failed, in words that also say what the file holds after it.
// Any other RuntimeException raised in a save comes before anything was
// touched, with a bare reason: the saver adds that the file, if there was
// one, is as it was. So does std::bad_alloc: once the file may have changed,
// a shortage is raised as a SaveFailure (see raiseAfterChange).
class SaveFailure : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// What a save that failed before it touched anything left where it found no
// file, or could not tell.
inline const QString kNothingSaved =
    QStringLiteral("Nothing was saved, and any file at that place was left as it was.");

// Whichever step finds that the file is gone.
inline const QString kFileGone =
    QStringLiteral("This file was moved or deleted during the save. Nothing was written.");

// Where the lyrics went when every byte was taken.
inline const QString kWrittenIntoTheFile = QStringLiteral("The lyrics were written into the file");
inline const QString kWrittenToTheDevice = QStringLiteral("The lyrics were written to the device");

// Some file systems and devices report a failed write only when the file is
// closed, once they have taken every byte.
inline SaveFailure notClosed(int error, const QString &written)
{
    return SaveFailure(QStringLiteral("%1, but closing it failed (%2), so it may not hold all of them.")
                           .arg(written, systemReason(error)));
}

// Raises the failure that words() gives once the file may have changed.
// Putting the words together takes memory; where it runs out, the failure
// made before the change stands in (copying it takes none), so that the
// shortage is never taken for a save that touched nothing.
template <typename Words>
[[noreturn]] void raiseAfterChange(const SaveFailure &madeBefore, Words words)
{
    try {
        throw words();
    } catch (const std::bad_alloc &) {
        throw madeBefore;
    }
}

} // namespace platform
