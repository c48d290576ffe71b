#pragma once

#include <QString>

#include <curl/curl.h>

namespace platform {

// The libcurl functions the program calls, listed once for the table below
// and for looking them up in the loaded library: X(name) stands for
// curl_name.
#define QUILLBROOK_CURL_FUNCTIONS(X) \
    X(easy_init)                     \
    X(easy_cleanup)                  \
    X(easy_setopt)                   \
    X(easy_getinfo)                  \
    X(easy_strerror)                 \
    X(slist_append)                  \
    X(slist_free_all)                \
    X(multi_init)                    \
    X(multi_cleanup)                 \
    X(multi_setopt)                  \
    X(multi_add_handle)              \
    X(multi_remove_handle)           \
    X(multi_socket_action)           \
    X(multi_info_read)               \
    X(url)                           \
    X(url_set)                       \
    X(url_get)                       \
    X(url_cleanup)                   \
    X(free)

// The functions of libcurl the program calls, from the library loaded on
// first use. Linked from the start, libcurl would bring the TLS library and
// some forty further libraries into every start of the program, whether or
// not it ever sends a request.
struct CurlLibrary {
#define QUILLBROOK_CURL_FUNCTION_POINTER(name) decltype(&::curl_##name) name = nullptr;
    QUILLBROOK_CURL_FUNCTIONS(QUILLBROOK_CURL_FUNCTION_POINTER)
#undef QUILLBROOK_CURL_FUNCTION_POINTER

    // The library, loaded and set up for the whole process on the first
    // call; null when it cannot be loaded or set up, and loadFailure() then
    // says why, naming the library.
    static const CurlLibrary *load();
    static QString loadFailure();
};

} // namespace platform
