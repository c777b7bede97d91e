// BH_SANITIZED is defined when AddressSanitizer or ThreadSanitizer instruments this build. GCC says
// so through __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang (the fuzz build) only through
// __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BH_SANITIZED 1
#endif
#endif
