/*
 * Keeps a list of jobs, each a coroutine sequence or a delayed call, and advances them once per
 * frame. Start runs a sequence straight away; when it awaits, the awaiter reaches the job through
 * g_current and records there what it waits for. Step and StepEndOfFrame then compare these
 * records with the clock and resume what is due. Stopping a job only sets its done flag and frees
 * its frames if it is not executing; the entry itself leaves the list in compact, after the loops,
 * so indices stay valid during a step.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tt {

// The job owns the outermost coroutine through root, while resumeAt may point into a child
// sequence. Calls use fn and repeat instead and leave root empty.
struct Scheduler::Job {
    uint64_t id = 0;
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;  // identity for StopOwner, valid while owner lives
    bool isCall = false;
    Sequence root;                      // sequences
    std::coroutine_handle<> resumeAt;   // innermost suspended coroutine
    std::function<void()> fn;           // delayed calls
    double repeat = -1;
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;
    std::function<bool()> pred;
    int64_t registeredFrame = 0;
    bool done = false;
    bool running = false;
    bool failed = false;
};

namespace {
// The job whose coroutine is executing, null outside resume(). Delayed calls do not set it. The
// static functions below rely on it to find their job.
Scheduler::Job* g_current = nullptr;
constexpr double kEps = 1e-6;  // frame times are sums of 1/60; absorb rounding
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { Clear(); }

// Rethrows the active exception to read its message. Marking the job failed matters as much as the
// log line: FinalAwaiter checks it and ends the whole job instead of continuing a parent.
void Sequence::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string owner = "?";
    if (g_current && g_current->owner) owner = g_current->owner->path() + " " + g_current->owner->typeName();
    Log::error("sequence of ", owner, " failed: ", what);
    Scheduler::MarkCurrentFailed();
}

// A finished child hands control directly to its parent. The outermost sequence has no parent, and
// a failed one must not continue its parent, so both mark the job done and return to resume(),
// which frees the frames.
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto cont = h.promise().continuation;
    if (cont && !Scheduler::CurrentFailed()) return cont;
    if (!cont || Scheduler::CurrentFailed()) Scheduler::FinishCurrent();
    return std::noop_coroutine();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    Scheduler::RegisterWait(h, kind, seconds, std::move(pred));
}

void Scheduler::RegisterWait(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred) {
    Job* j = g_current;
    if (!j) return;  // awaited outside a started sequence: stays suspended until destroyed
    // This is the coroutine that awaited, possibly a nested child, so the next resume enters the
    // child directly and not the root.
    j->resumeAt = h;
    j->kind = kind;
    j->pred = std::move(pred);
    j->registeredFrame = Time::frameCount;
    // The wait becomes an absolute due time: 0.4 seconds requested at time 2.0 gives 2.4.
    if (kind == WaitKind::Time) j->until = Time::time + seconds;
    else if (kind == WaitKind::RealTime) j->until = Time::unscaledTime + seconds;
}

void Scheduler::MarkCurrentFailed() {
    if (g_current) g_current->failed = true;
}
bool Scheduler::CurrentFailed() { return g_current && g_current->failed; }
void Scheduler::FinishCurrent() {
    if (g_current) g_current->done = true;
}

JobId Scheduler::Start(Component* owner, Sequence seq) {
    if (!seq.valid()) return {};
    auto job = std::make_unique<Job>();
    job->id = nextId_++;
    job->owner = owner;
    job->ownerRaw = owner;
    // The handle has to be read before the move below empties seq.
    job->resumeAt = seq.handle();
    job->root = std::move(seq);
    job->registeredFrame = Time::frameCount;
    Job* raw = job.get();
    jobs_.push_back(std::move(job));
    JobId id{raw->id};
    // The job is already listed here, so the sequence can be stopped from its own first stretch.
    // Its address holds even if that stretch starts more jobs, because the vector stores pointers.
    resume(*raw);  // runs up to its first wait, as a started sequence does
    return id;
}

// A negative repeat means one run, 0 means a run each frame, and a positive value is the interval
// in game seconds. Even with a delay of 0 the first run waits for a later frame, because Step
// skips jobs registered in the current one.
JobId Scheduler::Invoke(Component* owner, std::function<void()> fn, double delay, double repeat) {
    auto job = std::make_unique<Job>();
    job->id = nextId_++;
    job->owner = owner;
    job->ownerRaw = owner;
    job->isCall = true;
    job->fn = std::move(fn);
    job->repeat = repeat;
    job->kind = WaitKind::Time;
    job->until = Time::time + delay;
    job->registeredFrame = Time::frameCount;
    JobId id{job->id};
    jobs_.push_back(std::move(job));
    return id;
}

void Scheduler::resume(Job& job) {
    // One sequence may start another while executing, so the outer job is remembered and put back
    // afterwards.
    Job* prev = g_current;
    g_current = &job;
    job.running = true;
    auto h = job.resumeAt;
    job.resumeAt = {};
    h.resume();
    job.running = false;
    g_current = prev;
    if (job.root.handle() && job.root.handle().done()) job.done = true;
    if (job.done) job.root = Sequence();  // frees the frames (a stopped running job lands here too)
}

void Scheduler::Stop(JobId id) {
    for (auto& j : jobs_)
        if (j->id == id.value && !j->done) {
            j->done = true;
            // A coroutine that is executing cannot be destroyed under itself. For a running job
            // the flag is enough, as resume() releases the frames once control returns.
            if (!j->running) j->root = Sequence();
        }
}

void Scheduler::StopOwner(const Component* owner) {
    for (auto& j : jobs_)
        if (j->ownerRaw == owner && !j->done) {
            j->done = true;
            if (!j->running) j->root = Sequence();
        }
}

void Scheduler::StopSequences(const Component* owner) {
    for (auto& j : jobs_)
        if (j->ownerRaw == owner && !j->isCall && !j->done) {
            j->done = true;
            if (!j->running) j->root = Sequence();
        }
}

void Scheduler::CancelInvokes(const Component* owner) {
    // Calls hold no coroutine frames, so the flag is all there is to set.
    for (auto& j : jobs_)
        if (j->ownerRaw == owner && j->isCall) j->done = true;
}

bool Scheduler::IsInvoking(const Component* owner) const {
    for (auto& j : jobs_)
        if (j->ownerRaw == owner && j->isCall && !j->done) return true;
    return false;
}

bool Scheduler::IsRunning(JobId id) const {
    for (auto& j : jobs_)
        if (j->id == id.value) return !j->done;
    return false;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& j : jobs_) n += !j->done;
    return n;
}

void Scheduler::Step() {
    // Jobs added while stepping wait for the next frame.
    size_t n = jobs_.size();
    // Indexing survives a reallocation when a job starts others, and the Job behind its unique_ptr
    // does not move.
    for (size_t i = 0; i < n; ++i) {
        Job* j = jobs_[i].get();
        if (j->done || j->registeredFrame >= Time::frameCount) continue;
        if (!j->owner) {  // owner destroyed without being stopped
            j->done = true;
            j->root = Sequence();
            continue;
        }
        bool due = false;
        switch (j->kind) {
            case WaitKind::Time: due = Time::time + kEps >= j->until; break;
            case WaitKind::RealTime: due = Time::unscaledTime + kEps >= j->until; break;
            case WaitKind::NextFrame: due = true; break;
            // Left to StepEndOfFrame.
            case WaitKind::EndOfFrame: due = false; break;
            case WaitKind::Until: {
                try {
                    // An empty predicate counts as fulfilled.
                    due = !j->pred || j->pred();
                } catch (const std::exception& e) {
                    Log::error("wait condition of ", j->owner->path(), " failed: ", e.what());
                    j->done = true;
                    j->root = Sequence();
                }
                break;
            }
        }
        // The predicate may have thrown or stopped its own job, hence the second look at done.
        if (!due || j->done) continue;
        if (j->isCall) {
            auto fn = j->fn;  // the call may stop its own job
            if (j->repeat >= 0) {
                // Counts from the planned time and not from now, so lateness does not add up: due
                // at 1.0 with repeat 0.5, a run at 1.02 is followed by one due at 1.5.
                // Rescheduling before the call lets a cancel from inside it stick.
                j->until += j->repeat > 0 ? j->repeat : Time::deltaTime;
                j->registeredFrame = Time::frameCount;
            } else {
                j->done = true;
            }
            Component* owner = j->owner.get();
            try {
                fn();
            } catch (const std::exception& e) {
                Log::error("delayed call of ", owner->path(), " ", owner->typeName(), " failed: ", e.what());
            } catch (...) {
                Log::error("delayed call of ", owner->path(), " ", owner->typeName(), " failed");
            }
        } else {
            resume(*j);
        }
    }
    compact();
}

double Scheduler::SecondsUntilDue() const {
    double first = std::numeric_limits<double>::infinity();
    for (auto& j : jobs_) {
        if (j->done) continue;
        // Game seconds are converted to unscaled ones: 1 game second left at a time scale of 0.5
        // is 2 seconds away.
        if (j->kind == WaitKind::Time && Time::timeScale > 0)
            first = std::min(first, (j->until - Time::time) / Time::timeScale);
        else if (j->kind == WaitKind::RealTime)
            first = std::min(first, j->until - Time::unscaledTime);
    }
    // An overdue job gives a negative difference, reported as 0.
    return std::max(first, 0.0);
}

void Scheduler::StepEndOfFrame() {
    size_t n = jobs_.size();
    for (size_t i = 0; i < n; ++i) {
        Job* j = jobs_[i].get();
        // There is no test of registeredFrame as in Step, so a wait registered earlier in this
        // frame ends in this call. Each job is visited once, so one that waits for the end of the
        // frame again stays until the next call.
        if (j->done || j->isCall || j->kind != WaitKind::EndOfFrame) continue;
        if (!j->owner) {
            j->done = true;
            j->root = Sequence();
            continue;
        }
        resume(*j);
    }
    compact();
}

void Scheduler::compact() {
    // A finished job that is still executing must stay, since resume() writes to it after the
    // coroutine returns.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](auto& j) { return j->done && !j->running; }),
                jobs_.end());
}

void Scheduler::Clear() {
    for (auto& j : jobs_) j->done = true;
    // An executing job is only marked; resume() frees its frames and a later compact() drops it.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](auto& j) { return !j->running; }), jobs_.end());
}

}  // namespace tt
