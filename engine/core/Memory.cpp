#include "engine/core/Memory.h"

#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ with the C library's version macros

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tt {

void TuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // a 90x90 sprite raster and up
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // A heap grows a megabyte at a time instead of 128 KB (each step a system call that splits
    // its mapping: a few ms of the start-up's threads); pages not touched are not resident.
    mallopt(M_TOP_PAD, 1024 * 1024);
    // The main thread's heap and seven for the others: the start-up's threads (content, pictures
    // read and rasterized several at once) allocate side by side, and with fewer heaps wait for
    // one another's locks (3-5 ms of the first frame; resident memory the same).
    mallopt(M_ARENA_MAX, 8);
#endif
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::string HeapReport() {
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    char out[96];
    std::snprintf(out, sizeof out, "heaps %.1f MiB in use (%.1f free inside)",
                  static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20), static_cast<double>(m.fordblks) / (1 << 20));
    return out;
#else
    return "heaps: not known here";
#endif
}

bool FreedMemoryRelease::Tick(Clock::time_point now) {
    if (ran_ && now - last_ < interval_) return false;
    Now(now);
    return true;
}

void FreedMemoryRelease::Now(Clock::time_point now) {
    ran_ = true;
    last_ = now;
    ReleaseFreedMemory();
}

}  // namespace tt
