#include "engine/core/Memory.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's version macros

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tt {

void TuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // a 90x90 sprite raster and up
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    mallopt(M_ARENA_MAX, 2);  // the main thread's heap and one for the loading threads
#endif
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool FreedMemoryRelease::Tick(Clock::time_point now) {
    if (ran_ && now - last_ < interval_) return false;
    ran_ = true;
    last_ = now;
    ReleaseFreedMemory();
    return true;
}

}  // namespace tt
