// The allocator settings of the long-running window (engine/core/Memory).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tt {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

TEST(Memory, TextureSizedBlocksGetPagesOfTheirOwnAndFreedPagesGoBack) {
    TuneAllocator();
    // Freeing a big block would make the C library serve everything below its size from the
    // heap from then on; a sprite raster's worth still gets pages of its own.
    void* volatile big = std::memset(std::malloc(4 << 20), 1, 4 << 20);
    std::free(big);
    const size_t mapped = mallinfo2().hblkhd;
    void* volatile raster = std::memset(std::malloc(200 * 1024), 1, 200 * 1024);
    EXPECT_GE(mallinfo2().hblkhd, mapped + 200 * 1024);
    std::free(raster);

    // 20 MB of small blocks freed below one that stays: the heap cannot shrink, its free pages
    // still go back.
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i) blocks.push_back(std::memset(std::malloc(1000), 1, 1000));
    void* volatile above = std::memset(std::malloc(1000), 1, 1000);
    const long full = ResidentKb();
    for (void* b : blocks) std::free(b);
    ReleaseFreedMemory();
    EXPECT_LT(ResidentKb(), full - 15000);
    std::free(above);
}
#endif

TEST(Memory, FreedMemoryGoesBackAtMostOnceAnInterval) {
    using namespace std::chrono_literals;
    FreedMemoryRelease release(1s);
    const auto t = FreedMemoryRelease::Clock::now();
    EXPECT_TRUE(release.Tick(t)) << "the first frame releases";
    EXPECT_FALSE(release.Tick(t + 999ms));
    EXPECT_TRUE(release.Tick(t + 1s));
    EXPECT_FALSE(release.Tick(t + 1500ms)) << "counted from the last release, not from the first";
    EXPECT_TRUE(release.Tick(t + 2500ms));
    release.Now(t + 2600ms);
    EXPECT_FALSE(release.Tick(t + 3000ms)) << "a release asked for starts the interval again";
}

}  // namespace
}  // namespace tt
