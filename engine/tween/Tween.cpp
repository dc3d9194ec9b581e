/*
 * Runs pooled tweens: a factory in Tweens takes a slot from the current engine and fills in
 * target, goal and length, and Update steps it once per Tween phase. The start value is read only
 * when the delay has run out, and each step then writes an interpolated value to the target and
 * fires callbacks. Ending a tween only marks it dead; compact later wipes the slot and frees it
 * for reuse. Because slots are reused, code that keeps a tween should hold a TweenHandle, which
 * compares serials and reads null once its tween has ended. Callbacks may start or kill tweens and
 * destroy targets, so liveness is checked again after them.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tt {
namespace {

// Frame times summed in floating point land a hair short of round durations (60 × 1/60 s).
constexpr double kTimeEpsilon = 1e-5;
// A tiny looping tween after a long stall must not run thousands of loops in one frame.
constexpr int kMaxLoopsPerStep = 64;

// Set and cleared by the engine's constructor and destructor. While it is null, factories hand out
// a dead tween and the control functions return 0 or false.
TweenEngine* g_engine = nullptr;
uint64_t g_serial = 0;  // never reused, across worlds too, so stale handles read null

// Brings an angle into -180..180: -340 becomes 20, and 270 becomes -90.
float WrapAngle180(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

std::string Describe(const Tween& t) {
    std::string s = "tween";
    if (GameObject* go = t.target()) s += " on " + go->path();
    if (!t.id().empty()) s += " (" + t.id() + ")";
    return s;
}

void ReportFailure(const Tween& t, const char* what, const char* why) {
    Log::error(Describe(t), ": ", what, " failed", why ? ": " : "", why ? why : "");
}

}  // namespace

// ---- handle -------------------------------------------------------------------------------

Tween* TweenHandle::get() const {
    // Slots are reused but the pool does not shrink, so the index finds the slot and the serial
    // tells whether it still holds the same tween. Serials start at 1, which leaves 0 for the
    // empty handle.
    TweenEngine* e = g_engine;
    if (!e || serial_ == 0 || index_ >= e->pool_.size()) return nullptr;
    Tween* t = e->pool_[index_].get();
    return t->serial_ == serial_ && t->alive_ ? t : nullptr;
}

void TweenHandle::Kill(bool complete) {
    if (Tween* t = get()) t->Kill(complete);
}

// ---- tween --------------------------------------------------------------------------------

TweenHandle Tween::handle() const {
    TweenHandle h;
    if (alive_) {
        h.index_ = index_;
        h.serial_ = serial_;
    }
    return h;
}

void Tween::reset() {
    // The index is the slot's place in the pool and must outlive the wipe, or handles to later
    // tweens in this slot would look in the wrong place.
    uint32_t index = index_;
    *this = Tween();
    index_ = index;
}

// Must succeed before any read or write. An unbound tween succeeds with a null go. For the
// component kinds it checks component_, because the interface pointers beside it are raw and
// cannot tell that their component is gone.
bool Tween::resolve(GameObject*& go) const {
    go = nullptr;
    if (bound_ && !(go = target_.get())) return false;
    switch (kind_) {
        case Kind::Anchored:
        case Kind::Color:
        case Kind::Fill: return component_.get() != nullptr;
        default: return true;
    }
}

// Fills out with x, y, z, 0 for vectors and r, g, b, a for colours, the same channel order that
// mask_ uses from bit 0 up.
void Tween::read(GameObject* go, float out[4]) const {
    auto put = [&](Vec3 v) { out[0] = v.x; out[1] = v.y; out[2] = v.z; out[3] = 0; };
    switch (kind_) {
        case Kind::Delay:
        case Kind::Value: break;
        case Kind::Position:
        case Kind::Jump: put(go->position()); break;
        case Kind::LocalPosition:
        case Kind::LocalJump: put(go->localPosition); break;
        case Kind::Anchored: put(anchoredTarget_->anchoredPosition()); break;
        case Kind::Scale: put(go->localScale); break;
        case Kind::Rotation: put(go->eulerAngles()); break;
        case Kind::LocalRotation: put(go->localEulerAngles); break;
        case Kind::Color: {
            tt::Color c = colorTarget_->tweenColor();
            out[0] = c.r; out[1] = c.g; out[2] = c.b; out[3] = c.a;
            break;
        }
        case Kind::Fill: out[0] = fillTarget_->tweenFill(); break;
    }
}

void Tween::write(GameObject* go, const float v[4]) {
    // Tweens of single axes leave the other axes to whoever else moves them.
    auto merge = [&](Vec3 cur) {
        if (mask_ & 1) cur.x = v[0];
        if (mask_ & 2) cur.y = v[1];
        if (mask_ & 4) cur.z = v[2];
        return cur;
    };
    // With all axes driven, the current world value need not be read back first.
    const bool all3 = (mask_ & 7) == 7;
    switch (kind_) {
        case Kind::Delay:
        case Kind::Value: break;
        case Kind::Position:
        case Kind::Jump: go->setPosition(all3 ? Vec3(v[0], v[1], v[2]) : merge(go->position())); break;
        case Kind::LocalPosition:
        case Kind::LocalJump: go->localPosition = merge(go->localPosition); break;
        case Kind::Anchored:
            // Widened to three axes for merge, then cut back to two.
            anchoredTarget_->setAnchoredPosition(merge(Vec3(anchoredTarget_->anchoredPosition())).xy());
            break;
        case Kind::Scale: go->localScale = merge(go->localScale); break;
        case Kind::Rotation: go->setEulerAngles(all3 ? Vec3(v[0], v[1], v[2]) : merge(go->eulerAngles())); break;
        case Kind::LocalRotation: go->localEulerAngles = merge(go->localEulerAngles); break;
        case Kind::Color: {
            // The current colour is fetched only when some channel has to survive, as in a fade,
            // which has mask 8 and keeps r, g and b.
            tt::Color c = mask_ == 15 ? tt::Color{} : colorTarget_->tweenColor();
            if (mask_ & 1) c.r = v[0];
            if (mask_ & 2) c.g = v[1];
            if (mask_ & 4) c.b = v[2];
            if (mask_ & 8) c.a = v[3];
            colorTarget_->setTweenColor(c);
            break;
        }
        case Kind::Fill: fillTarget_->setTweenFill(v[0]); break;
    }
}

// p is eased progress and is not clamped here: back and elastic curves pass values outside 0..1,
// which carry the target beyond its end points.
void Tween::applyAt(GameObject* go, float p) {
    if (kind_ == Kind::Delay) return;
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = from_[i] + (to_[i] - from_[i]) * p;
    if (kind_ == Kind::Value) {
        if (!setter_) return;
        // A throwing setter is logged and the tween goes on, so the other tweens of the frame
        // still get their step.
        try {
            setter_(v[0]);
        } catch (const std::exception& e) {
            ReportFailure(*this, "value setter", e.what());
        } catch (...) {
            ReportFailure(*this, "value setter", nullptr);
        }
        return;
    }
    if ((kind_ == Kind::Jump || kind_ == Kind::LocalJump) && p > 0 && p < 1) {
        // One parabola per jump, peaking at `power` above the line from start to end.
        float u = p * static_cast<float>(jumps_);
        // With 2 jumps, p = 0.25 gives u = 0.5 and the full jumpPower_, and p = 0.5 gives u = 0,
        // the landing between the jumps. The arc is added to y only.
        u -= std::floor(u);
        v[1] += jumpPower_ * 4 * u * (1 - u);
    }
    write(go, v);
}

// The direction is turned before easing, so a backwards loop retraces the same curve in reverse:
// with OutQuad, a quarter of the way back is Evaluate(0.75) = 0.9375. A zero duration counts as
// finished.
float Tween::progress() const {
    float f = duration_ > 0 ? static_cast<float>(elapsed_ / duration_) : 1.f;
    f = std::clamp(f, 0.f, 1.f);
    if (backwards_) f = 1 - f;
    return Evaluate(ease_, f);
}

// Fixes the end points and the duration, once, when the delay is over. Whatever moved the target
// during the delay is therefore part of the start value. Value tweens keep the from_ they were
// given.
void Tween::start(GameObject* go) {
    started_ = true;
    if (kind_ != Kind::Delay && kind_ != Kind::Value) {
        float cur[4];
        read(go, cur);
        for (int i = 0; i < 4; ++i)
            if (mask_ & (1 << i)) from_[i] = cur[i];
    }
    for (int i = 0; i < 4; ++i) {
        if (!(mask_ & (1 << i))) continue;
        // Relative goals become absolute here: from 3 with an offset of 2 ends at 5. Otherwise a
        // shortest rotation moves its goal to the nearest equal angle: from 350 to 10 becomes 350
        // to 370.
        if (relative_) to_[i] += from_[i];
        else if (shortestRotation_) to_[i] = from_[i] + WrapAngle180(to_[i] - from_[i]);
    }
    duration_ = length_;
    // length_ is then a speed, and the duration is the distance over the driven channels divided
    // by it: 3 along x and 4 along y make 5 units, which at speed 10 take 0.5 s. It needs the
    // absolute goals from the loop above. A speed of 0 or less makes the tween instant.
    if (speedBased_ && kind_ != Kind::Delay) {
        float d2 = 0;
        for (int i = 0; i < 4; ++i)
            if (mask_ & (1 << i)) d2 += (to_[i] - from_[i]) * (to_[i] - from_[i]);
        duration_ = length_ > 0 ? std::sqrt(d2) / length_ : 0;
    }
}

// Makes the given value the start and the present one the goal, and moves the target to that start
// at once, even if a delay follows. It has no effect on a tween that has started or is dead, or on
// a delay.
Tween& Tween::From() {
    GameObject* go = nullptr;
    if (!alive_ || started_ || !resolve(go) || kind_ == Kind::Delay) return *this;
    if (kind_ == Kind::Value) {
        std::swap(from_[0], to_[0]);
        return *this;
    }
    float cur[4], first[4];
    read(go, cur);
    for (int i = 0; i < 4; ++i) {
        first[i] = cur[i];
        if (!(mask_ & (1 << i))) continue;
        // A relative tween at 10 with an offset of -5 jumps to 5 and plays back to 10.
        first[i] = relative_ ? cur[i] + to_[i] : to_[i];
        to_[i] = cur[i];
    }
    // to_ is absolute now; left set, the flag would make start() add the start value a second
    // time.
    relative_ = false;
    write(go, first);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!alive_) return;
    // The engine has to do it, since it counts live and dead tweens.
    if (g_engine) g_engine->kill(*this, complete);
    else alive_ = false;
}

// ---- engine -------------------------------------------------------------------------------

TT_ENGINE_MODULE("tween", TweenEngine);

TweenEngine::TweenEngine() { g_engine = this; }

TweenEngine::~TweenEngine() {
    // A newer engine may already have taken the pointer, and this one must not clear it.
    if (g_engine == this) g_engine = nullptr;
}

TweenEngine* TweenEngine::current() { return g_engine; }

void TweenEngine::Run(Phase phase, float dt) {
    if (phase == Phase::Tween) Update(dt, Time::unscaledDeltaTime);
}

void TweenEngine::OnReset() {
    KillAll(false);
    // Inside an update the slots stay until Update compacts them at its end.
    if (!updating_) compact();
}

Tween& TweenEngine::allocate() {
    Tween* t;
    if (!free_.empty()) {
        t = free_.back();
        free_.pop_back();
        t->reset();  // in case an ended tween was still written to through an old reference
    } else {
        // Each tween has its own allocation, so the pointers in active_ and free_ and the
        // references handed out stay valid when the pool grows.
        pool_.push_back(std::make_unique<Tween>());
        t = pool_.back().get();
        t->index_ = static_cast<uint32_t>(pool_.size() - 1);
    }
    // A new serial cuts off handles to the slot's former tween.
    t->serial_ = ++g_serial;
    t->alive_ = true;
    t->ease_ = Tweens::defaultEase;
    ++aliveCount_;
    // This can reallocate active_ while a callback runs, which is why the loops that fire
    // callbacks go by index and not by iterator.
    active_.push_back(t);
    return *t;
}

// One shared dead tween for failed calls, so callers can chain settings on the result without a
// null check. The next failure wipes it.
Tween& TweenEngine::invalid() {
    invalid_.reset();
    return invalid_;
}

// The tween stays in active_ with its callbacks intact until compact runs, so a callback can end
// its own tween while it is being called. The guard keeps both counts right when a tween is ended
// twice.
void TweenEngine::markDead(Tween& t) {
    if (!t.alive_) return;
    t.alive_ = false;
    --aliveCount_;
    ++deadInActive_;
}

void TweenEngine::fire(Tween& t, std::function<void()>& f, const char* what) {
    if (!f) return;
    try {
        f();
    } catch (const std::exception& e) {
        ReportFailure(t, what, e.what());
    } catch (...) {
        ReportFailure(t, what, nullptr);
    }
}

void TweenEngine::Update(float dt, float unscaledDt) {
    // A callback that calls Update gets no nested pass.
    if (updating_) return;
    updating_ = true;
    // Tweens started by callbacks during this step join in the next one.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = active_[i];
        if (t->alive_ && !t->paused_) step(*t, dt, unscaledDt);
    }
    // Cleared first, because compact does nothing while it is set.
    updating_ = false;
    compact();
}

// Advances one tween: wait out the delay, start, then finish as many loops as the time covers.
// Each callback is followed by a liveness check before the target is touched again.
void TweenEngine::step(Tween& t, float dt, float unscaledDt) {
    GameObject* go = nullptr;
    if (!t.resolve(go)) return markDead(t);  // the target is gone: end silently
    double d = t.independent_ ? unscaledDt : dt;
    if (!t.started_) {
        // With 0.01 s of delay left and a frame of 0.03 s, the tween starts now and its first loop
        // is already 0.02 s old.
        double waitLeft = t.delay_ - t.delayElapsed_;
        if (d < waitLeft - kTimeEpsilon) {
            t.delayElapsed_ += d;
            return;
        }
        t.delayElapsed_ = t.delay_;
        d = std::max(0.0, d - waitLeft);  // the rest of the frame already counts
        t.start(go);
        fire(t, t.onStart_, "OnStart");
        // OnStart may have killed the tween or destroyed its target.
        if (!t.alive_) return;
        if (!t.resolve(go)) return markDead(t);
    }
    t.elapsed_ += d;

    for (int loops = 0;; ++loops) {
        // Part way through a loop: write the value and stop. Within the epsilon of the end, the
        // loop counts as finished.
        if (t.duration_ > 0 && t.elapsed_ < t.duration_ - kTimeEpsilon) {
            t.applyAt(go, t.progress());
            break;
        }
        // The end of a loop skips the easing and lands on to_, or on from_ when running backwards.
        t.applyAt(go, t.backwards_ ? 0.f : 1.f);
        ++t.completedLoops_;
        if (t.loops_ >= 0 && t.completedLoops_ >= t.loops_) {
            // Dead before its last callbacks, so handles already read null and a kill from inside
            // them passes this tween by. A negative loops_ never gets here.
            markDead(t);
            fire(t, t.onUpdate_, "OnUpdate");
            fire(t, t.onStepComplete_, "OnStepComplete");
            // Moved to a local, so the callback and what it captured are released on return and
            // not at the next compact.
            auto done = std::move(t.onComplete_);
            fire(t, done, "OnComplete");
            return;
        }
        fire(t, t.onStepComplete_, "OnStepComplete");
        if (!t.alive_) return;
        if (!t.resolve(go)) return markDead(t);
        switch (t.loopType_) {
            case LoopType::Restart: break;
            case LoopType::Yoyo: t.backwards_ = !t.backwards_; break;
            case LoopType::Incremental:
                // Shifts both ends by one loop's change: 0 to 10 is followed by 10 to 20.
                for (int i = 0; i < 4; ++i) {
                    float change = t.to_[i] - t.from_[i];
                    t.from_[i] += change;
                    t.to_[i] += change;
                }
                break;
        }
        // An instant tween with a fixed number of loops runs them all in this step.
        if (t.duration_ <= 0) {
            if (t.loops_ < 0) break;  // an endless instant tween loops once per frame
            continue;
        }
        // Time left over goes to the next loop: 0.7 s into a 0.5 s loop leaves 0.2 s. The max
        // covers a loop that ended a hair early within the epsilon.
        t.elapsed_ = std::max(0.0, t.elapsed_ - t.duration_);
        // Whole loops cut off here are skipped entirely: they are not counted and fire nothing.
        if (loops >= kMaxLoopsPerStep) t.elapsed_ = std::fmod(t.elapsed_, static_cast<double>(t.duration_));
    }
    // Once per step, however many loops were finished in it.
    fire(t, t.onUpdate_, "OnUpdate");
}

// Without complete, or with the target gone, the tween just stops where it is and fires nothing.
// With complete it jumps to its final value and fires OnComplete, but neither OnUpdate nor
// OnStepComplete.
void TweenEngine::kill(Tween& t, bool complete) {
    if (!t.alive_) return;
    GameObject* go = nullptr;
    if (!complete || !t.resolve(go)) return markDead(t);
    // A tween still in its delay has no start value yet, and relative goals are not absolute, so
    // it must be started before its end can be worked out.
    if (!t.started_) {
        t.delayElapsed_ = t.delay_;
        t.start(go);
        fire(t, t.onStart_, "OnStart");
        if (!t.alive_) return;
        if (!t.resolve(go)) return markDead(t);
    }
    // The value the last loop ends on.
    float p = t.backwards_ ? 0.f : 1.f;
    // Endless tweens have no last loop and finish the current one instead.
    if (t.loops_ > 0) {
        int remaining = std::max(1, t.loops_ - t.completedLoops_);
        if (t.loopType_ == LoopType::Yoyo) {
            // remaining includes the current loop, so the direction flips remaining - 1 times. Two
            // loops with none done flip once, and the tween ends back at its start.
            bool lastBackwards = t.backwards_ != ((remaining - 1) % 2 == 1);
            p = lastBackwards ? 0.f : 1.f;
        } else if (t.loopType_ == LoopType::Incremental) {
            for (int i = 0; i < 4; ++i) {
                float change = t.to_[i] - t.from_[i];
                // Moves on to the last loop in one go: 0 to 10 with 3 loops left becomes 20 to 30.
                t.from_[i] += change * static_cast<float>(remaining - 1);
                t.to_[i] += change * static_cast<float>(remaining - 1);
            }
        }
        t.completedLoops_ = t.loops_;
    }
    // Marked dead before the setter and OnComplete run, so a kill from either returns at once.
    markDead(t);
    t.applyAt(go, p);
    auto done = std::move(t.onComplete_);
    fire(t, done, "OnComplete");
}

void TweenEngine::compact() {
    // Update walks active_ by index, so entries must not move under it.
    if (!deadInActive_ || updating_) return;
    size_t w = 0;
    // Live tweens slide down in order, so they keep being stepped in the order they were created.
    for (Tween* t : active_) {
        if (t->alive_) {
            active_[w++] = t;
        } else {
            t->reset();  // releases what the callbacks captured
            free_.push_back(t);
        }
    }
    active_.resize(w);
    deadInActive_ = 0;
}

// Liveness is tested at each tween's turn, so one killed by an earlier callback is neither touched
// nor counted.
template <class Pred, class F> int TweenEngine::forEach(Pred&& pred, F&& f) {
    int count = 0;
    const size_t n = active_.size();  // callbacks may add tweens; those are not touched
    for (size_t i = 0; i < n; ++i) {
        Tween* t = active_[i];
        if (t->alive_ && pred(*t)) {
            f(*t);
            ++count;
        }
    }
    return count;
}

int TweenEngine::Kill(GameObject* go, bool complete) {
    if (!go) return 0;
    // Matches tweens on this very object, not those on its children.
    return forEach([go](Tween& t) { return t.bound_ && t.target_ == go; },
                   [&](Tween& t) { kill(t, complete); });
}

int TweenEngine::KillById(std::string_view id, bool complete) {
    return forEach([id](Tween& t) { return t.id_ == id; }, [&](Tween& t) { kill(t, complete); });
}

int TweenEngine::KillAll(bool complete) {
    return forEach([](Tween&) { return true; }, [&](Tween& t) { kill(t, complete); });
}

// Update skips paused tweens, which also halts a running delay; they can still be killed. The
// count includes tweens that were already in the wanted state.
int TweenEngine::SetPaused(GameObject* go, bool paused) {
    if (!go) return 0;
    return forEach([go](Tween& t) { return t.bound_ && t.target_ == go; },
                   [paused](Tween& t) { t.paused_ = paused; });
}

int TweenEngine::SetPausedById(std::string_view id, bool paused) {
    return forEach([id](Tween& t) { return t.id_ == id; }, [paused](Tween& t) { t.paused_ = paused; });
}

int TweenEngine::SetPausedAll(bool paused) {
    return forEach([](Tween&) { return true; }, [paused](Tween& t) { t.paused_ = paused; });
}

// A tween waiting out its delay counts too.
bool TweenEngine::IsTweening(GameObject* go, bool playingOnly) const {
    if (!go) return false;
    for (const Tween* t : active_)
        if (t->alive_ && t->bound_ && t->target_ == go && (!playingOnly || !t->paused_)) return true;
    return false;
}

// ---- factories ----------------------------------------------------------------------------

struct TweenFactory {
    using Kind = Tween::Kind;

    static Tween& none() {
        if (g_engine) return g_engine->invalid();
        static Tween orphan;  // no world: nothing will ever run it
        orphan.reset();
        return orphan;
    }

    // On failure it logs and returns a dead tween, never null. bound says whether the tween
    // depends on its target: with it a missing object is an error, without it the tween runs on
    // its own.
    static Tween& make(const char* what, Kind kind, GameObject* go, bool bound, uint8_t mask, float length) {
        if (!g_engine) {
            Log::error("Tweens::", what, ": no world is running");
            return none();
        }
        if (bound && !go) {
            Log::error("Tweens::", what, ": no target object");
            return none();
        }
        Tween& t = g_engine->allocate();
        t.kind_ = kind;
        t.mask_ = mask;
        t.length_ = length;
        t.bound_ = bound;
        t.target_ = go;
        return t;
    }

    static Tween& vec(const char* what, Kind kind, GameObject* go, uint8_t mask, Vec3 to, float length) {
        Tween& t = make(what, kind, go, true, mask, length);
        // After a failure these writes land in the shared dead tween, which is reset before its
        // next use.
        t.to_[0] = to.x;
        t.to_[1] = to.y;
        t.to_[2] = to.z;
        return t;
    }

    // Finds the first live component with interface I. Both pointers are needed: the component to
    // tell later whether it still exists, the interface to write through.
    template <class I> static Component* find(GameObject* go, I*& out) {
        for (auto& c : go->components())
            if (!c->destroyed())
                if (auto* i = ComponentCast<I>(c.get())) {
                    out = i;
                    return c.get();
                }
        return nullptr;
    }

    // Colour, fill and anchored tweens write through one component of the object.
    template <class I>
    static Tween& onComponent(const char* what, Kind kind, GameObject* go, Component* given, uint8_t mask,
                              float length, I* Tween::*slot, const char* needs) {
        // A given component decides the target object, whatever go says; otherwise the object is
        // searched. With neither, make reports the missing target.
        I* iface = nullptr;
        Component* comp = nullptr;
        if (given) {
            go = given->gameObject();
            iface = ComponentCast<I>(given);
            comp = iface ? given : nullptr;
        } else if (go) {
            comp = find(go, iface);
        }
        if (go && !comp) {
            Log::error("Tweens::", what, ": ", go->path(), " has no ", needs);
            return none();
        }
        Tween& t = make(what, kind, go, true, mask, length);
        if (!t.alive_) return t;
        t.component_ = comp;
        t.*slot = iface;
        return t;
    }

    static Tween& rotate(const char* what, Kind kind, GameObject* go, Vec3 euler, float d, RotateMode mode) {
        Tween& t = vec(what, kind, go, 7, euler, d);
        // Fast turns each axis by at most 180 degrees, settled in start(); other modes go to the
        // angles as given, so 0 to 720 makes two full turns.
        t.shortestRotation_ = mode == RotateMode::Fast;
        return t;
    }

    static Tween& jump(const char* what, Kind kind, GameObject* go, Vec3 to, float power, int jumps, float d) {
        Tween& t = vec(what, kind, go, 7, to, d);
        t.jumpPower_ = power;
        // Zero or negative counts become one jump.
        t.jumps_ = std::max(1, jumps);
        return t;
    }

    static Tween& anchored(const char* what, GameObject* go, uint8_t mask, Vec2 to, float d) {
        Tween& t = onComponent(what, Kind::Anchored, go, nullptr, mask, d, &Tween::anchoredTarget_, "UI rectangle");
        t.to_[0] = to.x;
        t.to_[1] = to.y;
        return t;
    }

    static Tween& color(const char* what, GameObject* go, Component* c, uint8_t mask, tt::Color to, float d) {
        Tween& t = onComponent(what, Kind::Color, go, c, mask, d, &Tween::colorTarget_, "colour to tween");
        t.to_[0] = to.r;
        t.to_[1] = to.g;
        t.to_[2] = to.b;
        t.to_[3] = to.a;
        return t;
    }

    static Tween& fill(GameObject* go, Component* c, float amount, float d) {
        Tween& t = onComponent("Fill", Kind::Fill, go, c, 1, d, &Tween::fillTarget_, "fill amount to tween");
        t.to_[0] = amount;
        return t;
    }

    static Tween& value(GameObject* target, float from, float to, float d, std::function<void(float)> setter) {
        // With a target the tween ends when that object goes; without one it runs until it
        // finishes or is killed.
        Tween& t = make("Value", Kind::Value, target, target != nullptr, 1, d);
        t.from_[0] = from;
        t.to_[0] = to;
        t.setter_ = std::move(setter);
        return t;
    }
};

namespace Tweens {
using K = TweenFactory::Kind;
using F = TweenFactory;

// In the masks 1 is x, 2 is y and 4 is z, so 7 drives all three. The zeros passed for the other
// axes are not written, which lets MoveX and MoveY run together on one object.
Tween& Move(GameObject* go, Vec3 to, float d) { return F::vec("Move", K::Position, go, 7, to, d); }
Tween& MoveX(GameObject* go, float x, float d) { return F::vec("MoveX", K::Position, go, 1, {x, 0, 0}, d); }
Tween& MoveY(GameObject* go, float y, float d) { return F::vec("MoveY", K::Position, go, 2, {0, y, 0}, d); }
Tween& LocalMove(GameObject* go, Vec3 to, float d) { return F::vec("LocalMove", K::LocalPosition, go, 7, to, d); }
Tween& LocalMoveX(GameObject* go, float x, float d) {
    return F::vec("LocalMoveX", K::LocalPosition, go, 1, {x, 0, 0}, d);
}
Tween& LocalMoveY(GameObject* go, float y, float d) {
    return F::vec("LocalMoveY", K::LocalPosition, go, 2, {0, y, 0}, d);
}
Tween& Jump(GameObject* go, Vec3 to, float power, int jumps, float d) {
    return F::jump("Jump", K::Jump, go, to, power, jumps, d);
}
Tween& LocalJump(GameObject* go, Vec3 to, float power, int jumps, float d) {
    return F::jump("LocalJump", K::LocalJump, go, to, power, jumps, d);
}
Tween& Scale(GameObject* go, Vec3 to, float d) { return F::vec("Scale", K::Scale, go, 7, to, d); }
Tween& Scale(GameObject* go, float s, float d) { return F::vec("Scale", K::Scale, go, 7, {s, s, s}, d); }
Tween& ScaleX(GameObject* go, float x, float d) { return F::vec("ScaleX", K::Scale, go, 1, {x, 0, 0}, d); }
Tween& ScaleY(GameObject* go, float y, float d) { return F::vec("ScaleY", K::Scale, go, 2, {0, y, 0}, d); }
Tween& Rotate(GameObject* go, Vec3 euler, float d, RotateMode mode) {
    return F::rotate("Rotate", K::Rotation, go, euler, d, mode);
}
Tween& LocalRotate(GameObject* go, Vec3 euler, float d, RotateMode mode) {
    return F::rotate("LocalRotate", K::LocalRotation, go, euler, d, mode);
}

Tween& AnchorPos(GameObject* go, Vec2 to, float d) { return F::anchored("AnchorPos", go, 3, to, d); }
Tween& AnchorPosX(GameObject* go, float x, float d) { return F::anchored("AnchorPosX", go, 1, {x, 0}, d); }
Tween& AnchorPosY(GameObject* go, float y, float d) { return F::anchored("AnchorPosY", go, 2, {0, y}, d); }

Tween& Color(GameObject* go, tt::Color to, float d) { return F::color("Color", go, nullptr, 15, to, d); }
Tween& Color(Component* c, tt::Color to, float d) { return F::color("Color", nullptr, c, 15, to, d); }
// The white is only filler: mask 8 writes alpha alone.
Tween& Fade(GameObject* go, float a, float d) { return F::color("Fade", go, nullptr, 8, {1, 1, 1, a}, d); }
Tween& Fade(Component* c, float a, float d) { return F::color("Fade", nullptr, c, 8, {1, 1, 1, a}, d); }
Tween& Fill(GameObject* go, float amount, float d) { return F::fill(go, nullptr, amount, d); }
Tween& Fill(Component* c, float amount, float d) { return F::fill(nullptr, c, amount, d); }

Tween& Value(GameObject* target, float from, float to, float d, std::function<void(float)> setter) {
    return F::value(target, from, to, d, std::move(setter));
}
Tween& Value(float from, float to, float d, std::function<void(float)> setter) {
    return F::value(nullptr, from, to, d, std::move(setter));
}
// Mask 0 drives no channel; the tween only passes time and fires its callbacks.
Tween& Delay(GameObject* go, float seconds) { return F::make("Delay", K::Delay, go, go != nullptr, 0, seconds); }

int Kill(GameObject* go, bool complete) { return g_engine ? g_engine->Kill(go, complete) : 0; }
int KillById(std::string_view id, bool complete) { return g_engine ? g_engine->KillById(id, complete) : 0; }
int KillAll(bool complete) { return g_engine ? g_engine->KillAll(complete) : 0; }
int Pause(GameObject* go) { return g_engine ? g_engine->SetPaused(go, true) : 0; }
int Resume(GameObject* go) { return g_engine ? g_engine->SetPaused(go, false) : 0; }
int PauseById(std::string_view id) { return g_engine ? g_engine->SetPausedById(id, true) : 0; }
int ResumeById(std::string_view id) { return g_engine ? g_engine->SetPausedById(id, false) : 0; }
int PauseAll() { return g_engine ? g_engine->SetPausedAll(true) : 0; }
int ResumeAll() { return g_engine ? g_engine->SetPausedAll(false) : 0; }
bool IsTweening(GameObject* go, bool playingOnly) { return g_engine && g_engine->IsTweening(go, playingOnly); }
int Count() { return g_engine ? g_engine->Count() : 0; }

}  // namespace Tweens
}  // namespace tt
