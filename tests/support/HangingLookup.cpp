#include "HangingLookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace hanging_lookup {

namespace {

struct Lookups {
    std::mutex mutex;
    std::condition_variable released;
    bool begun = false;
    unsigned releases = 0;
};

// Never destroyed: a lookup may still hang in a thread of its own when the
// program ends, and a condition variable's end waits for its waiters.
Lookups &lookups()
{
    static Lookups &shared = *new Lookups;
    return shared;
}

void hang()
{
    Lookups &state = lookups();
    std::unique_lock lock(state.mutex);
    state.begun = true;
    const unsigned releasesSoFar = state.releases;
    state.released.wait_for(lock, kLongestHang, [&] { return state.releases != releasesSoFar; });
}

} // namespace

bool begun()
{
    Lookups &state = lookups();
    const std::lock_guard lock(state.mutex);
    return state.begun;
}

void release()
{
    Lookups &state = lookups();
    {
        const std::lock_guard lock(state.mutex);
        state.begun = false;
        ++state.releases;
    }
    state.released.notify_all();
}

} // namespace hanging_lookup

// In the sanitizer build this takes the place of the sanitizer's own
// stand-in, which is weak; the real lookup is the C library's either way.
extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result)
{
    if (node && std::strcmp(node, hanging_lookup::kHost) == 0) {
        hanging_lookup::hang();
        return EAI_NONAME;
    }
    using Lookup = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return lookup(node, service, hints, result);
}
