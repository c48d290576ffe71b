#include "MemoryShortage.h"

#include "PeakMemory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <utility>

std::optional<std::string> MemoryShortage::begin()
{
    // No new mapping and no growth of the heap: what the allocator holds
    // free now is all there is.
    const qint64 size = processMemoryKiB("VmSize") * 1024;
    rlimit limit{};
    if (size <= 0 || getrlimit(RLIMIT_AS, &limit) != 0)
        return "cannot read the process's size";
    limit.rlim_cur = rlim_t(size);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return std::string("cannot bound the address space: ") + std::strerror(errno);
    // Large blocks first, then every small size, which the allocator keeps
    // in lists of their own.
    for (std::size_t size = std::size_t(1) << 20; size > 2048; size /= 2)
        takeAll(size);
    for (std::size_t size = 2048; size >= sizeof(Block); size -= 8)
        takeAll(size);
    return std::nullopt;
}

void MemoryShortage::takeAll(std::size_t size)
{
    while (void *room = std::malloc(size))
        m_taken = new (room) Block{m_taken};
}

void MemoryShortage::end()
{
    while (m_taken)
        std::free(std::exchange(m_taken, m_taken->previous));
}
