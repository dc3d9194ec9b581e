#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Splash() { co_await Wait(0.4f); Show(); co_await WaitUntil([&]{ return ready; }); }
//   StartSequence(Splash());
//
// A sequence runs at once up to its first wait. A sequence may co_await another sequence,
// which then runs as its child. Waits resume in the scheduler step of the frame (after Update);
// EndOfFrame resumes after LateUpdate. Nothing resumes in the frame that registered the wait.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace tt {

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the parent sequence awaiting this one
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle handle() const { return h_; }

    // co_await child: runs the child to completion, then continues the parent.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// ---- awaiters -------------------------------------------------------------------------

enum class WaitKind { Time, RealTime, NextFrame, EndOfFrame, Until };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Game time, scaled by the time scale.
inline WaitAwaiter Wait(double seconds) { return {WaitKind::Time, seconds, {}}; }
// Unscaled time.
inline WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::RealTime, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> pred) {
    return {WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }};
}

// Identifies one started sequence or delayed call, for stopping it alone.
struct JobId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const JobId&) const = default;
};

}  // namespace tt
