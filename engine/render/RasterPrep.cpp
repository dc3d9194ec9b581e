/*
 * Makes sprite rasters on a few threads and hands each one over once. Jobs go from the queue to a
 * set of keys being made and then to the map of finished rasters, and every move happens under one
 * mutex. Drawing and finishing run outside the lock, so the workers overlap there.
 */
#include "engine/render/RasterPrep.h"

#include <algorithm>

#include "engine/render/Raster.h"

namespace tt {

namespace {
// A worker for each core but the one the frame runs on, at most three.
size_t WorkerCount() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4) - 1; }
}  // namespace

RasterPrep::RasterPrep(Finish finish) : finish_(finish), threads_(WorkerCount()), live_(threads_.size(), false) {}

// Emptying the queue ends each worker at its next look. The lock is released before the joins,
// since a worker needs it to finish.
RasterPrep::~RasterPrep() {
    {
        std::lock_guard lock(mu_);
        queue_.clear();
    }
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void RasterPrep::Add(std::vector<Job> jobs) {
    if (jobs.empty()) return;
    std::lock_guard lock(mu_);
    for (auto& j : jobs) queue_.push_back(std::move(j));
    // Starts only as many workers as there are jobs: with one running and two queued, one more
    // starts.
    size_t running = static_cast<size_t>(std::count(live_.begin(), live_.end(), true));
    for (size_t i = 0; i < threads_.size() && running < queue_.size(); ++i) {
        if (live_[i]) continue;
        if (threads_[i].joinable()) threads_[i].join();  // an ended run: it takes the lock no more
        // Set before the thread exists, so WaitIdle can't see an idle moment between.
        live_[i] = true;
        ++running;
        threads_[i] = std::thread([this, i] { run(i); });
    }
}

void RasterPrep::run(size_t slot) {
    for (;;) {
        Job job;
        uint64_t epoch;
        {
            std::lock_guard lock(mu_);
            if (queue_.empty()) {
                live_[slot] = false;
                if (idleLocked()) idle_.notify_all();
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            epoch = epoch_;
            // Taken from the queue and marked under one lock, so Take finds the job in one place
            // or the other.
            making_.insert({job.sprite.id, job.w, job.h});
        }
        std::vector<uint32_t> px(static_cast<size_t>(job.w) * job.h);
        RasterizeArgb(job.sprite, job.w, job.h, 0, false, false, px.data(), job.w * 4);
        if (finish_) finish_(px.data(), job.w, job.h, job.w * 4);
        std::lock_guard lock(mu_);
        Key key{job.sprite.id, job.w, job.h};
        making_.erase(key);
        // A Clear during the drawing has raised epoch_, so this raster is dropped, yet its waiters
        // still wake.
        if (epoch == epoch_) ready_[key] = std::move(px);
        made_.notify_all();
    }
}

std::vector<uint32_t> RasterPrep::Take(uint64_t id, int w, int h) {
    std::unique_lock lock(mu_);
    made_.wait(lock, [&] { return !making_.count({id, w, h}); });
    auto it = ready_.find({id, w, h});
    if (it == ready_.end()) {
        // The caller makes it now: the worker need not.
        std::erase_if(queue_, [&](const Job& j) { return j.sprite.id == id && j.w == w && j.h == h; });
        return {};
    }
    std::vector<uint32_t> px = std::move(it->second);
    ready_.erase(it);
    return px;
}

void RasterPrep::Clear() {
    std::lock_guard lock(mu_);
    queue_.clear();
    ready_.clear();
    ++epoch_;
}

size_t RasterPrep::ready() const {
    std::lock_guard lock(mu_);
    return ready_.size();
}

bool RasterPrep::idleLocked() const { return std::none_of(live_.begin(), live_.end(), [](bool b) { return b; }); }

void RasterPrep::WaitIdle() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return idleLocked(); });
}

}  // namespace tt
