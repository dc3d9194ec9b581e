#pragma once
// The process's heap, for a long-running window: big blocks (textures, sample buffers) get
// pages of their own that go back to the system when freed, and what a scene change frees
// inside the heap is handed back instead of lingering.
#include <chrono>
#include <string>

namespace tt {

// Call once, first thing: fixes the size from which blocks get their own pages (the C
// library otherwise raises it after each big free, and texture-sized blocks then fragment
// the heap) and limits the number of heaps the threads allocate from.
void TuneAllocator();
// Returns the free pages the allocator still holds to the system (after a scene change, or
// when the soundfont is let go).
void ReleaseFreedMemory();
// The heaps in MiB, for a log line: "heaps 31.2 MiB in use (2.1 free inside)"; blocks with pages
// of their own (textures, sample buffers) count as in use.
std::string HeapReport();

// ReleaseFreedMemory at most once every `interval`, for a loop that calls it each frame: what
// frames, taps and loading free between scene changes (freed blocks the heap keeps, touched
// again by the next allocations) goes back within a second instead of piling up, for half a
// millisecond a time.
class FreedMemoryRelease {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kInterval = std::chrono::seconds(1);
    explicit FreedMemoryRelease(Clock::duration interval = kInterval) : interval_(interval) {}
    // Releases when `interval` has passed since the last release (the first call releases);
    // true when it did.
    bool Tick(Clock::time_point now);
    // Releases now (a scene change freed much), the next Tick's interval counted from here.
    void Now(Clock::time_point now);

private:
    Clock::duration interval_;
    Clock::time_point last_{};
    bool ran_ = false;
};

}  // namespace tt
