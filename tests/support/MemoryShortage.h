#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Takes all the memory the process may still get, so that every allocation
// fails until it is given back: memory running out at one step and no
// other. Only for a child process, whose address space it bounds for good,
// and not under AddressSanitizer, which ends the process where an
// allocation fails.
class MemoryShortage {
public:
    // Gives why it could not, if it could not.
    std::optional<std::string> begin();
    void end();

private:
    void takeAll(std::size_t size);

    // The blocks taken, each holding the one taken before it.
    struct Block {
        Block *previous;
    };
    Block *m_taken = nullptr;
};
