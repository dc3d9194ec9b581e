#include "engine/render/RasterPrep.h"

#include "engine/render/Raster.h"

namespace tt {

RasterPrep::~RasterPrep() {
    {
        std::lock_guard lock(mu_);
        queue_.clear();
    }
    if (thread_.joinable()) thread_.join();
}

void RasterPrep::Add(std::vector<Job> jobs) {
    if (jobs.empty()) return;
    std::lock_guard lock(mu_);
    for (auto& j : jobs) queue_.push_back(std::move(j));
    if (running_) return;
    if (thread_.joinable()) thread_.join();  // an ended run: it takes the lock no more
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void RasterPrep::run() {
    for (;;) {
        Job job;
        uint64_t epoch;
        {
            std::lock_guard lock(mu_);
            if (queue_.empty()) {
                running_ = false;
                idle_.notify_all();
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            epoch = epoch_;
        }
        std::vector<uint32_t> px(static_cast<size_t>(job.w) * job.h);
        RasterizeArgb(job.sprite, job.w, job.h, 0, false, false, px.data(), job.w * 4);
        if (finish_) finish_(px.data(), job.w, job.h, job.w * 4);
        std::lock_guard lock(mu_);
        if (epoch == epoch_) ready_[{job.sprite.id, job.w, job.h}] = std::move(px);
    }
}

std::vector<uint32_t> RasterPrep::Take(uint64_t id, int w, int h) {
    std::lock_guard lock(mu_);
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

void RasterPrep::WaitIdle() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [&] { return !running_; });
}

}  // namespace tt
