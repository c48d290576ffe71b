#pragma once

#include "platform/base/Exceptions.h"

#include <QString>

#include <cerrno>
#include <cstring>

namespace platform {

// The system's own words for an error number, as the writer reads them.
inline QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Raises RuntimeException with the reason of the system call that just failed.
inline void requireSystemSuccess(bool succeeded)
{
    if (!succeeded)
        throw RuntimeException(systemReason(errno));
}

} // namespace platform
