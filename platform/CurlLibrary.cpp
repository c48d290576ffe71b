/*
 * Loads libcurl at run time and exposes the functions the program needs through one shared
 * CurlLibrary. The library is opened with dlopen, each function pointer is resolved by symbol
 * name, and curl's global set-up runs once. load keeps the outcome in a function-local static, so
 * the attempt happens once per process, and a failure stays a failure for every later caller.
 */
#include "platform/CurlLibrary.h"

#include "platform/TlsLibrary.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace platform {

namespace {

// Gives nullopt if the library cannot be opened, if any lookup fails, or if the global set-up does
// not return CURLE_OK.
std::optional<CurlLibrary> loadCurl()
{
    // Never closed: curl's set-up lasts as long as the process.
    void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    CurlLibrary curl;
    bool complete = true;
    // Casts dlsym's void pointer to the member's own pointer type, taken from the reference. Once
    // one lookup gives null, complete stays false, though every remaining lookup still runs.
    const auto find = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
    };
    find(curl.easy_init, "curl_easy_init");
    find(curl.easy_cleanup, "curl_easy_cleanup");
    find(curl.easy_setopt, "curl_easy_setopt");
    find(curl.easy_getinfo, "curl_easy_getinfo");
    find(curl.easy_strerror, "curl_easy_strerror");
    find(curl.slist_append, "curl_slist_append");
    find(curl.slist_free_all, "curl_slist_free_all");
    find(curl.multi_init, "curl_multi_init");
    find(curl.multi_cleanup, "curl_multi_cleanup");
    find(curl.multi_setopt, "curl_multi_setopt");
    find(curl.multi_add_handle, "curl_multi_add_handle");
    find(curl.multi_remove_handle, "curl_multi_remove_handle");
    find(curl.multi_socket_action, "curl_multi_socket_action");
    find(curl.multi_info_read, "curl_multi_info_read");
    find(curl.url, "curl_url");
    find(curl.url_set, "curl_url_set");
    find(curl.url_get, "curl_url_get");
    find(curl.url_cleanup, "curl_url_cleanup");
    find(curl.free, "curl_free");
    using GlobalInit = decltype(&::curl_global_init);
    // Looked up on its own, because it is only called here and is not kept in the struct.
    const auto globalInit = reinterpret_cast<GlobalInit>(dlsym(library, "curl_global_init"));
    // Because this call comes before the checks below, it runs whenever the library opened, even
    // when a lookup failed.
    KeepTlsLibraryStateUntilExit(); // before curl sets the TLS library up
    // Short-circuiting means globalInit is called only when every pointer was found.
    if (!complete || !globalInit || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::nullopt;
    return curl;
}

} // namespace

const CurlLibrary *CurlLibrary::load()
{
    // A failed load is not retried: every later call gets nullptr as well.
    static const std::optional<CurlLibrary> curl = loadCurl();
    return curl ? &*curl : nullptr;
}

} // namespace platform
