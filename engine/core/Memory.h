#pragma once
// The process's heap, for a long-running window: big blocks (textures, sample buffers) get
// pages of their own that go back to the system when freed, and what a scene change frees
// inside the heap is handed back instead of lingering.

namespace tt {

// Call once, first thing: fixes the size from which blocks get their own pages (the C
// library otherwise raises it after each big free, and texture-sized blocks then fragment
// the heap) and limits the number of heaps the threads allocate from.
void TuneAllocator();
// Returns the free pages the allocator still holds to the system (after a scene change, or
// when the soundfont is let go).
void ReleaseFreedMemory();

}  // namespace tt
