#include "platform/TlsLibrary.h"

#include <openssl/crypto.h>

namespace platform {

void KeepTlsLibraryStateUntilExit()
{
    // The first initialisation decides about the exit handler for good; Qt's
    // own, later one leaves it as it was.
    static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    (void)initialised;
}

} // namespace platform
