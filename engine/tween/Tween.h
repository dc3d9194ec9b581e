#pragma once
// Tweens: a property of an object moves from its value at the start to a target over time.
//
//   Tweens::Move(go, {0, 3, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//   Tweens::Scale(star, 1.f, 0.2f);
//   Tweens::AnchorPosX(content, 3000.259f, 2.f).SetEase(Ease::Linear);
//   Tweens::Kill(go);
//
// A tween is bound to its target object (held weakly): once the object is destroyed its tweens
// end without calling anything. Deactivating the object does not stop them. The start value is
// read when the tween starts, after its delay. All tweens advance once per frame in the tween
// phase, by the frame's (scaled) delta time unless SetIndependentUpdate() is set.
//
// The Tween& a factory returns stays valid until the tween ends; keep a TweenHandle to look at
// or stop one tween later.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweenable.h"

namespace tt {

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every other loop plays backwards (a loop is one way: 2 loops = there and back)
    Incremental,  // each loop continues from where the previous one ended by the same change
};

enum class RotateMode {
    Fast,           // the shortest way to the target angles (each axis turns at most 180 degrees)
    FastBeyond360,  // the angles interpolate exactly as given, so 360 is a full turn
};

class Tween;
class TweenEngine;

// A weak handle to one tween: reads null once that tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    Tween* get() const;
    Tween* operator->() const { return get(); }
    bool IsActive() const { return get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    void Kill(bool complete = false);

private:
    friend class Tween;
    uint32_t index_ = 0;
    uint64_t serial_ = 0;
};

class Tween {
public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (before the tween starts; the ease, loops and callbacks may change any time)
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    Tween& SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
    // loops: 1 (or 0) plays once, -1 loops endlessly.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        loopType_ = type;
        return *this;
    }
    // The duration given to the factory is a speed in units (degrees, alpha, ...) per second.
    Tween& SetSpeedBased(bool on = true) { speedBased_ = on; return *this; }
    // The target value is an offset from the start value.
    Tween& SetRelative(bool on = true) { relative_ = on; return *this; }
    // Advances by unscaled time (ignores Time::timeScale).
    Tween& SetIndependentUpdate(bool on = true) { independent_ = on; return *this; }
    Tween& SetId(std::string id) { id_ = std::move(id); return *this; }
    // Jumps to the given value at once and tweens back to the current one.
    Tween& From();

    Tween& OnStart(std::function<void()> f) { onStart_ = std::move(f); return *this; }
    Tween& OnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); return *this; }
    Tween& OnStepComplete(std::function<void()> f) { onStepComplete_ = std::move(f); return *this; }
    Tween& OnComplete(std::function<void()> f) { onComplete_ = std::move(f); return *this; }

    // ---- control
    // complete: jump to the final value first and call OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    // ---- state
    bool IsActive() const { return alive_; }
    bool IsPlaying() const { return alive_ && !paused_; }
    bool started() const { return started_; }
    GameObject* target() const { return target_.get(); }
    const std::string& id() const { return id_; }
    // Seconds per loop; a speed-based tween knows it once it has started (0 before).
    float duration() const { return started_ ? duration_ : (speedBased_ ? 0 : length_); }
    int completedLoops() const { return completedLoops_; }
    TweenHandle handle() const;

private:
    friend class TweenEngine;
    friend class TweenHandle;
    friend struct TweenFactory;
    enum class Kind : uint8_t {
        Delay, Value, Position, LocalPosition, Anchored, Jump, LocalJump, Scale, Rotation,
        LocalRotation, Color, Fill,
    };

    Tween& operator=(Tween&&) = default;
    void reset();
    bool resolve(GameObject*& go) const;  // false once the target (or its component) is gone
    void read(GameObject* go, float out[4]) const;
    void write(GameObject* go, const float v[4]);
    void applyAt(GameObject* go, float p);  // p: eased progress from the start (0) to the end (1)
    void start(GameObject* go);
    float progress() const;

    Kind kind_ = Kind::Delay;
    uint8_t mask_ = 0;  // channels this tween writes (x y z w, or r g b a)
    bool alive_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool speedBased_ = false;
    bool relative_ = false;
    bool independent_ = false;
    bool backwards_ = false;  // this loop of a yoyo plays backwards
    bool bound_ = false;      // has a target object
    bool shortestRotation_ = false;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    int loops_ = 1;
    int completedLoops_ = 0;
    int jumps_ = 1;
    float jumpPower_ = 0;
    float length_ = 0;  // seconds, or units per second when speed-based
    float duration_ = 0;
    float delay_ = 0;
    double delayElapsed_ = 0;
    double elapsed_ = 0;  // within the current loop
    float from_[4] = {};
    float to_[4] = {};
    uint32_t index_ = UINT32_MAX;  // place in the engine's pool
    uint64_t serial_ = 0;
    Ref<GameObject> target_;
    Ref<Component> component_;  // the colour / fill / anchored component written
    ColorTarget* colorTarget_ = nullptr;
    FillTarget* fillTarget_ = nullptr;
    AnchoredTarget* anchoredTarget_ = nullptr;
    std::function<void(float)> setter_;
    std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_;
    std::string id_;
};

// Runs every tween of the world in the tween phase (one instance per world).
class TweenEngine final : public Subsystem {
public:
    TweenEngine();
    ~TweenEngine() override;
    // The current world's engine; nullptr when no world exists.
    static TweenEngine* current();

    void Run(Phase phase, float dt) override;
    void OnReset() override;
    // A tween (running, waiting out its delay or paused) may change something in any frame.
    double SecondsUntilDue() const override { return aliveCount_ > 0 ? 0 : std::numeric_limits<double>::infinity(); }
    // One step of every running tween (Run calls it in the tween phase).
    void Update(float dt, float unscaledDt);

    int Count() const { return static_cast<int>(aliveCount_); }

    // Bulk control behind the Tweens functions; each returns how many tweens it touched.
    int Kill(GameObject* go, bool complete);
    int KillById(std::string_view id, bool complete);
    int KillAll(bool complete);
    int SetPaused(GameObject* go, bool paused);
    int SetPausedById(std::string_view id, bool paused);
    int SetPausedAll(bool paused);
    bool IsTweening(GameObject* go, bool playingOnly) const;

private:
    friend class Tween;
    friend class TweenHandle;
    friend struct TweenFactory;
    Tween& allocate();
    Tween& invalid();  // an inert tween handed out when a factory cannot make one
    void step(Tween& t, float dt, float unscaledDt);
    void kill(Tween& t, bool complete);
    void markDead(Tween& t);
    void compact();
    template <class Pred, class F> int forEach(Pred&& pred, F&& f);
    void fire(Tween& t, std::function<void()>& f, const char* what);

    std::vector<std::unique_ptr<Tween>> pool_;
    std::vector<Tween*> active_;  // in creation order; ended ones leave at the end of a step
    std::vector<Tween*> free_;
    size_t aliveCount_ = 0;
    size_t deadInActive_ = 0;
    bool updating_ = false;
    Tween invalid_;

};

namespace Tweens {

// The ease of new tweens.
inline Ease defaultEase = Ease::OutQuad;

// ---- transform (world position, local position, scale, Euler rotation)
Tween& Move(GameObject* go, Vec3 to, float duration);
Tween& MoveX(GameObject* go, float x, float duration);
Tween& MoveY(GameObject* go, float y, float duration);
Tween& LocalMove(GameObject* go, Vec3 to, float duration);
Tween& LocalMoveX(GameObject* go, float x, float duration);
Tween& LocalMoveY(GameObject* go, float y, float duration);
// Hops `jumps` times, each rising `power` above the straight line to `to`.
Tween& Jump(GameObject* go, Vec3 to, float power, int jumps, float duration);
Tween& LocalJump(GameObject* go, Vec3 to, float power, int jumps, float duration);
Tween& Scale(GameObject* go, Vec3 to, float duration);
Tween& Scale(GameObject* go, float uniform, float duration);
Tween& ScaleX(GameObject* go, float x, float duration);
Tween& ScaleY(GameObject* go, float y, float duration);
Tween& Rotate(GameObject* go, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween& LocalRotate(GameObject* go, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);

// ---- anchored position of the object's UI rectangle (its AnchoredTarget component)
Tween& AnchorPos(GameObject* go, Vec2 to, float duration);
Tween& AnchorPosX(GameObject* go, float x, float duration);
Tween& AnchorPosY(GameObject* go, float y, float duration);

// ---- colour, alpha and fill: of the first component of go implementing ColorTarget /
// FillTarget, or of the given component
Tween& Color(GameObject* go, tt::Color to, float duration);
Tween& Color(Component* target, tt::Color to, float duration);
Tween& Fade(GameObject* go, float alpha, float duration);
Tween& Fade(Component* target, float alpha, float duration);
Tween& Fill(GameObject* go, float amount, float duration);
Tween& Fill(Component* target, float amount, float duration);

// ---- anything else: setter(value) every frame. With a target object the tween is bound to it.
Tween& Value(float from, float to, float duration, std::function<void(float)> setter);
Tween& Value(GameObject* target, float from, float to, float duration, std::function<void(float)> setter);
// A timer: does nothing for `seconds`, then completes (OnComplete). go may be null (unbound).
Tween& Delay(GameObject* go, float seconds);

// ---- control (return how many tweens they touched)
int Kill(GameObject* go, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
int Pause(GameObject* go);
int Resume(GameObject* go);
int PauseById(std::string_view id);
int ResumeById(std::string_view id);
int PauseAll();
int ResumeAll();
// Tweens of go that have not ended (paused ones count unless playingOnly).
bool IsTweening(GameObject* go, bool playingOnly = false);
int Count();

}  // namespace Tweens
}  // namespace tt

TT_ENUM_NAMES(tt::LoopType, "Restart", "Yoyo", "Incremental");
TT_ENUM_NAMES(tt::RotateMode, "Fast", "FastBeyond360");
