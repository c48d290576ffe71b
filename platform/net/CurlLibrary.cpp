#include "platform/net/CurlLibrary.h"

#include "platform/net/TlsLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace platform {

namespace {

// The oldest libcurl the requests work with (CURLOPT_QUICK_EXIT came in
// 7.87.0); the build checks the same version, from the same place.
constexpr unsigned kMinimumVersionNumber = QUILLBROOK_CURL_MINIMUM_VERSION_NUM;
constexpr const char *kMinimumVersion = QUILLBROOK_CURL_MINIMUM_VERSION;
static_assert(LIBCURL_VERSION_NUM >= kMinimumVersionNumber, "the libcurl headers are older than the build requires");

constexpr const char *kLibraryName = "libcurl.so.4";

struct Loaded {
    std::optional<CurlLibrary> library;
    QString failure;
};

Loaded unloadable(const char *reason)
{
    return {std::nullopt, QStringLiteral("%1 could not be loaded: %2").arg(QLatin1String(kLibraryName), QString::fromLocal8Bit(reason))};
}

template <typename Function>
bool find(void *library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

Loaded loadCurl()
{
    // Never closed: curl's set-up lasts as long as the process.
    void *library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return unloadable(dlerror());

    // Checked first, as a library too old may lack some of the functions.
    decltype(&::curl_version_info) versionInfo = nullptr;
    if (!find(library, versionInfo, "curl_version_info"))
        return unloadable(dlerror());
    const curl_version_info_data *version = versionInfo(CURLVERSION_NOW);
    if (version->version_num < kMinimumVersionNumber) {
        return {std::nullopt, QStringLiteral("libcurl %1 is too old: %2 or later is needed.")
                                  .arg(QString::fromLatin1(version->version), QLatin1String(kMinimumVersion))};
    }

    CurlLibrary curl;
    bool complete = true;
#define QUILLBROOK_FIND_CURL_FUNCTION(name) complete = complete && find(library, curl.name, "curl_" #name);
    QUILLBROOK_CURL_FUNCTIONS(QUILLBROOK_FIND_CURL_FUNCTION)
#undef QUILLBROOK_FIND_CURL_FUNCTION
    decltype(&::curl_global_init) globalInit = nullptr;
    if (!complete || !find(library, globalInit, "curl_global_init"))
        return unloadable(dlerror());

    keepTlsLibraryStateUntilExit(library); // before curl sets the TLS library up
    if (const CURLcode result = globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
        return {std::nullopt, QStringLiteral("%1 could not be set up: %2")
                                  .arg(QLatin1String(kLibraryName), QString::fromUtf8(curl.easy_strerror(result)))};
    }
    return {curl, QString()};
}

const Loaded &loaded()
{
    static const Loaded curl = loadCurl();
    return curl;
}

} // namespace

const CurlLibrary *CurlLibrary::load()
{
    return loaded().library ? &*loaded().library : nullptr;
}

QString CurlLibrary::loadFailure()
{
    return loaded().failure;
}

} // namespace platform
