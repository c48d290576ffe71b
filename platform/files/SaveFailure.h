#pragma once

#include "platform/base/Exceptions.h"

#include <QString>

namespace platform {

// Why a save failed, in words that also say what the file holds after it.
// Any other RuntimeException raised in a save comes before anything was
// touched, with a bare reason: the saver adds that the file, if there was
// one, is as it was.
class SaveFailure : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// What a save that failed before it touched anything left where it found no
// file, or could not tell.
inline const QString kNothingSaved =
    QStringLiteral("Nothing was saved, and any file at that place was left as it was.");

} // namespace platform
