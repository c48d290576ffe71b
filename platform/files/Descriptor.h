#pragma once

#include "platform/base/SystemError.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace platform {

// An open file or folder, closed on release. Closing it on purpose checks
// the close: some file systems report a failed write only there.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    Descriptor(Descriptor &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

    int get() const { return m_descriptor; }
    // Takes charge of a descriptor while holding none.
    void take(int descriptor) { m_descriptor = descriptor; }
    void close()
    {
        if (const int error = closeFailure())
            throw RuntimeException(systemReason(error));
    }
    // Closes it on purpose; gives 0, or the reason the close failed.
    int closeFailure() { return ::close(std::exchange(m_descriptor, -1)) == 0 ? 0 : errno; }

private:
    int m_descriptor;
};

} // namespace platform
