/*
 * Resolves libcurl's functions at run time into a table of pointers and initialises the library.
 * Get reaches the table through Once, which keeps the outcome of LoadOnce, and turns a kept error
 * into an exception.
 */
#include "platform/net/CurlLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <stdexcept>

namespace Engine::detail {

namespace {
struct Loading {
    // The braces null the pointers, which have no initialisers of their own.
    CurlLibrary library{};
    std::string error;   // empty: loaded and initialised
};

Loading LoadOnce() {
    Loading l;
    SharedLibrary lib("libcurl.so.4");
    CurlLibrary& c = l.library;
    lib.Find("curl_global_init", c.global_init);
    lib.Find("curl_global_cleanup", c.global_cleanup);
    lib.Find("curl_multi_init", c.multi_init);
    lib.Find("curl_multi_cleanup", c.multi_cleanup);
    lib.Find("curl_multi_add_handle", c.multi_add_handle);
    lib.Find("curl_multi_remove_handle", c.multi_remove_handle);
    lib.Find("curl_multi_perform", c.multi_perform);
    lib.Find("curl_multi_info_read", c.multi_info_read);
    lib.Find("curl_easy_init", c.easy_init);
    lib.Find("curl_easy_cleanup", c.easy_cleanup);
    lib.Find("curl_easy_setopt", c.easy_setopt);
    lib.Find("curl_easy_getinfo", c.easy_getinfo);
    lib.Find("curl_easy_strerror", c.easy_strerror);
    lib.Find("curl_easy_escape", c.easy_escape);
    lib.Find("curl_easy_unescape", c.easy_unescape);
    lib.Find("curl_free", c.free);
    lib.Find("curl_slist_append", c.slist_append);
    lib.Find("curl_slist_free_all", c.slist_free_all);
    // Read after the last lookup and before global_init is called through its pointer, which may
    // not have been filled.
    l.error = lib.error();
    // Once, for the rest of the run (it stays loaded: its threads and handles may outlive a world).
    if (l.error.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "curl_global_init failed";
    return l;
}

// Concurrent first callers wait for the one load. A recorded error stays too, so a failed load is
// not retried.
const Loading& Once() {
    static const Loading l = LoadOnce();
    return l;
}
bool g_Loaded = false;
}  // namespace

const CurlLibrary& CurlLibrary::Get() {
    const Loading& l = Once();
    if (!l.error.empty()) throw std::runtime_error("web requests need libcurl: " + l.error);
    g_Loaded = true;
    return l.library;
}

// Only reads the flag, so asking never loads libcurl; after a failed Get it is still false.
bool CurlLibrary::loaded() { return g_Loaded; }

}  // namespace Engine::detail
