// BH_SANITIZED is defined where this translation unit is built under AddressSanitizer or
// ThreadSanitizer, whichever compiler says it: GCC defines __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__, clang 14 (the fuzz preset's) only answers __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BH_SANITIZED 1
#endif
#endif
