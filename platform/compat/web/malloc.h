// <malloc.h> for the browser build: its C library has mallinfo, not the wide mallinfo2 of glibc.
#pragma once

#include_next <malloc.h>

#include <stddef.h>

struct mallinfo2 {
    size_t uordblks;   // bytes in use in the heap
    size_t hblkhd;     // bytes in separately mapped blocks
};

inline struct mallinfo2 mallinfo2() {
    const struct mallinfo info = mallinfo();
    return {static_cast<size_t>(info.uordblks), static_cast<size_t>(info.hblkhd)};
}
