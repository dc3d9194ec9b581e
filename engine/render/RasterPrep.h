#pragma once
// Sprite rasters made ahead of the frame that draws them, on worker threads: for the first frame
// of a scene loading in the background, so that frame copies its pictures instead of drawing them,
// and for the window's very first frame, which draws beside them.
//
// A worker shares nothing with the main thread but the SVG documents, which lock themselves:
// each job carries its own copy of the sprite. Rasters are the straight RasterizeArgb pixels of
// the sprite at w x h, upright (0xAARRGGBB words, w a row), then finished as the owner says.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/render/Sprite.h"

namespace tt {

class RasterPrep {
public:
    struct Job {
        Sprite sprite;
        int w = 0, h = 0;
    };
    // What is done to a raster after it is made (pixels, w, h, pitch in bytes): a pure function,
    // run on the worker.
    using Finish = void (*)(uint32_t*, int, int, int);
    explicit RasterPrep(Finish finish = nullptr);
    RasterPrep(const RasterPrep&) = delete;
    RasterPrep& operator=(const RasterPrep&) = delete;
    ~RasterPrep();  // drops what is queued and waits for the raster being made

    // Queues rasters to make; workers (one for each core but one, at most three) run while
    // there are some, then end.
    void Add(std::vector<Job> jobs);
    // The raster of sprite `id` at w x h, finished, when it is made (w pixels a row; it is
    // forgotten here), after waiting for it while a worker is making it (sooner done than begun
    // again); empty when it is not there, and then it is no longer made here (the caller makes it).
    std::vector<uint32_t> Take(uint64_t id, int w, int h);
    // Forgets everything queued or made.
    void Clear();
    size_t ready() const;  // rasters made and not taken
    void WaitIdle();       // until the worker has nothing left (tests, benchmarks)

private:
    using Key = std::tuple<uint64_t, int, int>;
    void run(size_t slot);
    bool idleLocked() const;  // no worker runs (mu_ held)

    Finish finish_;
    mutable std::mutex mu_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::condition_variable made_;  // a raster being made is done
    std::map<Key, std::vector<uint32_t>> ready_;
    std::set<Key> making_;  // by the workers now
    uint64_t epoch_ = 0;  // Clear() starts a new one: a raster made for an older one is dropped
    std::vector<std::thread> threads_;  // one slot a worker
    std::vector<bool> live_;           // the slot's worker runs (none: idle)
};

}  // namespace tt
