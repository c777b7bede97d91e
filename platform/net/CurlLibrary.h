// libcurl, loaded when the first web request is sent (or a URL escaped) rather than with the
// program: the library and the TLS, Kerberos, LDAP and other libraries it links would cost every
// start in the dynamic linker, and a game that requests nothing never needs them. It is loaded on
// its own (RTLD_LOCAL), so what it brings stays out of the symbols later libraries resolve against.
#pragma once

#include <curl/curl.h>

#include <string>

namespace Engine::detail {

struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_escape) easy_escape;
    decltype(&curl_easy_unescape) easy_unescape;
    decltype(&curl_free) free;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // Loads and initialises it on the first call (any later call returns the same); throws
    // std::runtime_error naming the reason if it cannot be loaded.
    static const CurlLibrary& Get();
    static bool loaded();   // Get succeeded before
};

}  // namespace Engine::detail
