// BH_SANITIZED: this file is built under a sanitizer that keeps its own allocator (AddressSanitizer,
// ThreadSanitizer, MemorySanitizer). GCC says so with macros, clang only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BH_SANITIZED 1
#endif
#endif
