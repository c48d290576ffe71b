#include "platform/CurlLibrary.h"

#include "platform/TlsLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace platform {

namespace {

std::optional<CurlLibrary> loadCurl()
{
    // Never closed: curl's set-up lasts as long as the process.
    void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    CurlLibrary curl;
    bool complete = true;
    const auto find = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
    };
#define QUILLBROOK_FIND_CURL_FUNCTION(name) find(curl.name, "curl_" #name);
    QUILLBROOK_CURL_FUNCTIONS(QUILLBROOK_FIND_CURL_FUNCTION)
#undef QUILLBROOK_FIND_CURL_FUNCTION
    using GlobalInit = decltype(&::curl_global_init);
    const auto globalInit = reinterpret_cast<GlobalInit>(dlsym(library, "curl_global_init"));
    KeepTlsLibraryStateUntilExit(); // before curl sets the TLS library up
    if (!complete || !globalInit || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return curl;
}

} // namespace

const CurlLibrary *CurlLibrary::load()
{
    static const std::optional<CurlLibrary> curl = loadCurl();
    return curl ? &*curl : nullptr;
}

} // namespace platform
