#include "platform/net/TlsLibrary.h"

#include <openssl/crypto.h>

#include <dlfcn.h>

namespace platform {

void keepTlsLibraryStateUntilExit(void *curlLibrary)
{
    // Among libcurl's own dependencies, which RTLD_LOCAL keeps out of the
    // global scope.
    const auto initialise = reinterpret_cast<decltype(&::OPENSSL_init_crypto)>(dlsym(curlLibrary, "OPENSSL_init_crypto"));
    // The first initialisation decides about the exit handler for good; Qt's
    // own, later one leaves it as it was.
    if (initialise)
        initialise(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace platform
