#pragma once
// Runs timed sequences and delayed calls for their owning components.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Sequence.h"

namespace tt {

class Component;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    JobId Start(Component* owner, Sequence seq);
    JobId Invoke(Component* owner, std::function<void()> fn, double delay, double repeat = -1);

    void Stop(JobId id);
    void StopOwner(const Component* owner);             // sequences and delayed calls
    void StopSequences(const Component* owner);         // sequences only
    void CancelInvokes(const Component* owner);         // delayed calls only
    bool IsInvoking(const Component* owner) const;
    bool IsRunning(JobId id) const;
    size_t Count() const;

    // The scheduler step of the frame: resumes due sequences, runs due calls.
    void Step();
    // Unscaled seconds until the first timed wait (Wait, WaitRealtime) or delayed call is due;
    // 0 when one is due now, infinity when none waits (or game time stands still).
    double SecondsUntilDue() const;
    // After LateUpdate: resumes sequences waiting for the end of the frame.
    void StepEndOfFrame();
    void Clear();

    // Used by the awaiters: the job being resumed registers its next wait.
    static void RegisterWait(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);
    static void MarkCurrentFailed();
    static bool CurrentFailed();
    static void FinishCurrent();

    struct Job;

private:
    void resume(Job& job);
    void compact();
    std::vector<std::unique_ptr<Job>> jobs_;
    uint64_t nextId_ = 1;
    bool stepping_ = false;
};

}  // namespace tt
