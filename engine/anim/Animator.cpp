/*
 * Plays a controller's states as curves on one object's position, rotation, scale and alpha. Each
 * frame the module calls Step, which advances time, fires the events passed, may take one
 * transition and then writes the pose; a handler can itself change the state, which the serial
 * number bumped by enter reveals. Parameters set from outside wait in values_ until a transition's
 * conditions read them. The pose is laid over the object's own values, with applied_ recording the
 * animator's share so that undo can remove it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweenable.h"

TT_ENUM_NAMES(tt::AnimatorUpdateMode, "Normal", "UnscaledTime");

namespace tt {

namespace {

class AnimatorModule : public Subsystem {
public:
    LiveList<Animator> animators;
    void Run(Phase phase, float dt) override {
        if (phase != Phase::Animate) return;
        animators.ForEach([dt](Animator& a) {
            a.Step(a.updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : dt);
        });
    }
    void OnReset() override { animators.Clear(); }
};

TT_ENGINE_MODULE("animators", AnimatorModule);

AnimatorModule* module() { return World::exists() ? World::current().module<AnimatorModule>() : nullptr; }

// The floor of 0.0001 s keeps a zero-length state from causing a division by zero where time is
// normalised.
float LengthOf(const AnimatorState& s) { return std::max(s.length, 1e-4f); }

ColorTarget* ColorTargetOf(GameObject& go) {
    for (auto& c : go.components())
        if (auto* t = ComponentCast<ColorTarget>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
}

}  // namespace

void Animator::Reflect(Reflector<Animator>& r) {
    r.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .op("Play", &Animator::Play)
        .op("PlayFrom", &Animator::PlayFrom)
        .op("SetBool", &Animator::SetBool)
        .op("SetInteger", &Animator::SetInteger)
        .op("SetFloat", &Animator::SetFloat)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Rebind", &Animator::Rebind);
}
TT_COMPONENT(Animator);

// ---- lifecycle

void Animator::Awake() { ensureStarted(); }

void Animator::OnEnable() {
    if (auto* m = module()) m->animators.Add(this);
    // Set by OnDisable when the object was hidden; Rebind then restores the default state and
    // parameters before the pose is applied.
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        Rebind();
    }
    // The pose of where it stands, at once: a scene's first frame is drawn before any animation
    // step, and must not show the object as the scene data left it (a hidden panel on screen).
    applyPose();
}

void Animator::OnDisable() {
    if (auto* m = module()) m->animators.Remove(this);
    // Only a hidden object starts over; a disabled animator just stands still.
    restartOnEnable_ = !gameObject()->activeInHierarchy();
}

void Animator::ensureStarted() {
    // Comparing with the field means that a controller swapped at run time is picked up at the
    // next call or step. The old pose is undone first, or its offsets would stay in the object.
    if (bound_ == controller) return;
    for (int p = 0; p < static_cast<int>(AnimProperty::Count); ++p) undo(static_cast<AnimProperty>(p));
    bound_ = controller;
    current_ = -1;
    resetParameters();
    if (controller) enter(controller->defaultState, 0);
}

void Animator::resetParameters() {
    values_.clear();
    if (!bound_) return;
    for (auto& p : bound_->parameters) values_.push_back(p.defaultValue);
}

const AnimatorState* Animator::state() const {
    if (!bound_ || current_ < 0 || current_ >= static_cast<int>(bound_->states.size())) return nullptr;
    return &bound_->states[current_];
}

// ---- playing

void Animator::enter(int s, float normalizedTime) {
    current_ = s;
    const AnimatorState& st = bound_->states[s];
    time_ = std::max(0.f, normalizedTime) * LengthOf(st);
    // Counted even when the same state is entered again, so Step and fireEvents notice a restart
    // that current_ alone would not show.
    ++serial_;
    // Properties the new state also drives stay active, and the next applyPose moves them from the
    // old value to the new; the others return to the object's own value.
    for (int p = 0; p < static_cast<int>(AnimProperty::Count); ++p)
        if (applied_[p].active && !st.hasCurve(static_cast<AnimProperty>(p))) undo(static_cast<AnimProperty>(p));
}

void Animator::Play(const std::string& s) { PlayFrom(s, 0); }

void Animator::PlayFrom(const std::string& s, float normalizedTime) {
    ensureStarted();
    if (!bound_) {
        Log::error("Animator on ", path(), ": cannot play \"", s, "\" without a controller");
        return;
    }
    int idx = bound_->FindState(s);
    if (idx < 0) {
        Log::error("Animator on ", path(), ": controller \"", bound_->name, "\" has no state \"", s, "\"");
        return;
    }
    enter(idx, normalizedTime);
}

void Animator::Rebind() {
    for (int p = 0; p < static_cast<int>(AnimProperty::Count); ++p) undo(static_cast<AnimProperty>(p));
    // A null bound_ makes ensureStarted see a difference and run the full start, although the
    // controller is the same.
    bound_ = nullptr;
    ensureStarted();
}

// ---- parameters

int Animator::param(const std::string& name, const char* what) const {
    const_cast<Animator*>(this)->ensureStarted();
    int idx = bound_ ? bound_->FindParameter(name) : -1;
    if (idx < 0) {
        // Each name is reported once per animator, whichever call used it; the prefix keeps these
        // keys apart from the event names stored in the same set.
        if (reported_.insert(std::string("param:") + name).second) {
            if (bound_)
                Log::warn("Animator on ", path(), ": ", what, ": controller \"", bound_->name, "\" has no parameter \"",
                          name, "\"");
            else
                Log::warn("Animator on ", path(), ": ", what, " \"", name, "\" without a controller");
        }
    }
    return idx;
}

void Animator::SetTrigger(const std::string& n) {
    // Stays 1 until a transition that tests it is taken, ResetTrigger clears it or the parameters
    // are reset, so it may be set well before the step that uses it.
    if (int i = param(n, "SetTrigger"); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(const std::string& n) {
    if (int i = param(n, "ResetTrigger"); i >= 0) values_[i] = 0;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (int i = param(n, "SetBool"); i >= 0) values_[i] = v ? 1 : 0;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (int i = param(n, "SetInteger"); i >= 0) values_[i] = v;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (int i = param(n, "SetFloat"); i >= 0) values_[i] = v;
}
bool Animator::GetBool(const std::string& n) const {
    int i = param(n, "GetBool");
    return i >= 0 && values_[i] != 0;
}
int Animator::GetInteger(const std::string& n) const {
    int i = param(n, "GetInteger");
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
float Animator::GetFloat(const std::string& n) const {
    int i = param(n, "GetFloat");
    return i >= 0 ? static_cast<float>(values_[i]) : 0.f;
}
bool Animator::HasParameter(const std::string& n) const {
    const_cast<Animator*>(this)->ensureStarted();
    return bound_ && bound_->FindParameter(n) >= 0;
}

// ---- queries

std::string Animator::CurrentStateName() const {
    const_cast<Animator*>(this)->ensureStarted();
    const AnimatorState* s = state();
    return s ? s->name : std::string();
}

bool Animator::IsInState(const std::string& n) const {
    const_cast<Animator*>(this)->ensureStarted();
    const AnimatorState* s = state();
    return s && s->name == n;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = state();
    return s ? time_ / LengthOf(*s) : 0.f;
}

// ---- the frame

void Animator::Step(float dt) {
    ensureStarted();
    const AnimatorState* s = state();
    if (!s) return;
    Ref<Animator> self(this);
    // Negative products are clamped, so a negative speed holds the state still instead of playing
    // it backwards.
    float advance = std::max(0.f, dt * speed * s->speed);
    float prev = time_;
    time_ += advance;
    unsigned serial = serial_;
    if (advance > 0 && !s->events.empty()) {
        fireEvents(prev, time_);
        if (!self) return;
        if (serial != serial_) {  // an event chose another state
            applyPose();
            return;
        }
    }
    float len = LengthOf(*s);
    takeTransition(prev / len, time_ / len);
    applyPose();
}

void Animator::fireEvents(float from, float to) {
    Ref<Animator> self(this);
    const AnimatorState& s = *state();
    unsigned serial = serial_;
    float len = LengthOf(s);
    // Once a handler has destroyed, disabled or redirected the animator, the remaining events of
    // this step are dropped. `self` is tested first because the other two tests read members.
    auto live = [&] { return self && serial == serial_ && isActiveAndEnabled(); };
    if (!s.loop) {
        for (auto& e : s.events) {
            float t = std::min(e.time, len);
            // Events inside the state use a half-open range, so one exactly on a step's upper
            // border is left to the next step. Events at or beyond the end fire on the step that
            // reaches it: with length 1, a step from 0.9 to 1.0 fires them and the next, from 1.0,
            // does not.
            bool due = t < len ? (from <= t && t < to) : (from < len && to >= len);
            if (!due) continue;
            callEvent(e);
            if (!live()) return;
        }
        return;
    }
    // A looping state passes each event once per loop; a long frame may span several loops.
    long first = static_cast<long>(std::floor(from / len));
    // Length 0.5, event at 0.1, step from 0.4 to 1.2: laps 0 to 2 give 0.1, 0.6 and 1.1, and the
    // last two fire. The cap limits one step to nine laps; events in later laps of that step are
    // skipped.
    long last = std::min(static_cast<long>(std::floor(to / len)), first + 8);
    for (long k = first; k <= last; ++k) {
        for (auto& e : s.events) {
            float t = std::min(e.time, len) + static_cast<float>(k) * len;
            if (!(from <= t && t < to)) continue;
            callEvent(e);
            if (!live()) return;
        }
    }
}

void Animator::callEvent(const AnimatorEvent& e) {
    GameObject& go = *gameObject();
    auto reportOnce = [&](const std::string& msg) {
        if (reported_.insert(e.call).second)
            Log::warn("Animator on ", path(), ": event ", e.call, " in state \"", CurrentStateName(), "\": ", msg);
    };
    if (e.call.find('.') != std::string::npos) {
        std::string err;
        if (!CallOperation(go, e.call, e.arg, nullptr, &err)) reportOnce(err);
        return;
    }
    // A bare operation name reaches every component of the object that has it.
    std::vector<Ref<Component>> targets;
    // Targets are gathered before the first call, since a handler may change the component list;
    // the loop below then passes over those destroyed meanwhile.
    for (auto& c : go.components())
        if (!c->destroyed() && c->type() && c->type()->findOp(e.call)) targets.emplace_back(c.get());
    if (targets.empty()) reportOnce("no component of the object has it");
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c || !c->type()) continue;
        const OpInfo* op = c->type()->findOp(e.call);
        World::SafeCall(*c, op->name.c_str(), [&] { op->call(*c, e.arg, nullptr); });
    }
}

// All conditions must hold, and a transition without conditions passes. Int parameters are
// compared after rounding both sides, so 2.6 stored through SetFloat equals a condition of 3.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        double v = values_[c.param];
        bool isInt = bound_->parameters[c.param].type == AnimatorParamType::Int;
        double want = isInt ? std::round(c.value) : c.value;
        if (isInt) v = std::round(v);
        bool ok = false;
        switch (c.op) {
            case ConditionOp::If: ok = v != 0; break;
            case ConditionOp::IfNot: ok = v == 0; break;
            case ConditionOp::Equals: ok = v == want; break;
            case ConditionOp::NotEqual: ok = v != want; break;
            case ConditionOp::Greater: ok = v > want; break;
            case ConditionOp::Less: ok = v < want; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::takeTransition(float prevNorm, float norm) {
    const AnimatorState& s = *state();
    // List order is priority: the first transition that fits is taken, at most one per step. A
    // negative `from` matches every state.
    for (auto& t : bound_->transitions) {
        if (t.from >= 0 && t.from != current_) continue;
        if (t.from < 0 && t.to == current_ && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            // A looping state offers its exit once per loop, when it passes the exit time;
            // a finished one-shot state keeps offering it.
            float a = prevNorm - t.exitTime, b = norm - t.exitTime;
            // Exit time 0.75, step from 0.7 to 0.8: a is -0.05 and b is 0.05, their floors go from
            // -1 to 0, so it is due. From 1.7 to 1.8 they go from 0 to 1, due again; in between
            // the floors are equal.
            bool due = s.loop ? (b >= 0 && std::floor(b) > std::floor(a)) : norm >= t.exitTime;
            if (!due) continue;
        }
        if (!conditionsHold(t)) continue;
        // Only the transition taken uses up its triggers; one rejected above leaves them set for a
        // later step.
        for (auto& c : t.conditions)
            if (bound_->parameters[c.param].type == AnimatorParamType::Trigger) values_[c.param] = 0;
        enter(t.to, 0);
        return true;
    }
    return false;
}

// ---- pose

void Animator::applyPose() {
    const AnimatorState* s = state();
    if (!s) return;
    float len = LengthOf(*s);
    float t = s->loop ? std::fmod(time_, len) : std::min(time_, s->length);
    for (int p = 0; p < static_cast<int>(AnimProperty::Count); ++p) {
        const PropertyCurve& c = s->curves[p];
        if (c.empty()) continue;
        float v[2];
        c.Sample(t, s->smooth, v);
        write(static_cast<AnimProperty>(p), v);
    }
}

void Animator::write(AnimProperty p, const float v[2]) {
    Applied& a = applied_[static_cast<int>(p)];
    GameObject& go = *gameObject();
    switch (p) {
        case AnimProperty::Position: {
            // Only the change since the last write is added, so movement by other code survives:
            // going from 5 to 8 adds 3 wherever the object now is.
            float ox = a.active ? a.v[0] : 0, oy = a.active ? a.v[1] : 0;
            go.localPosition.x += v[0] - ox;
            go.localPosition.y += v[1] - oy;
            break;
        }
        case AnimProperty::Rotation:
            go.localEulerAngles.z += v[0] - (a.active ? a.v[0] : 0);
            break;
        case AnimProperty::Scale:
        case AnimProperty::Alpha: {
            // Factors cannot be taken back by division once one is 0, so the unscaled value is
            // kept; someone else writing the property since our last write sets a new one.
            ColorTarget* ct = nullptr;
            float cur[2];
            if (p == AnimProperty::Scale) {
                cur[0] = go.localScale.x;
                cur[1] = go.localScale.y;
            } else {
                ct = ColorTargetOf(go);
                if (!ct) return;
                cur[0] = cur[1] = ct->tweenColor().a;
            }
            // Base 2 with factor 0.5 wrote 1. If 3 is found now, the base becomes 3 / 0.5 = 6; had
            // the factor been 0, 3 itself would become the base.
            for (int i = 0; i < 2; ++i)
                if (!a.active) a.base[i] = cur[i];
                else if (cur[i] != a.written[i]) a.base[i] = a.v[i] != 0 ? cur[i] / a.v[i] : cur[i];
            a.written[0] = a.base[0] * v[0];
            a.written[1] = a.base[1] * v[1];
            if (p == AnimProperty::Scale) {
                go.localScale.x = a.written[0];
                go.localScale.y = a.written[1];
            } else {
                Color c = ct->tweenColor();
                c.a = a.written[0];
                ct->setTweenColor(c);
                // Alpha is one value compared in both slots above, so both must hold what was
                // written, or slot 1 could look like a foreign write.
                a.written[1] = a.written[0];
            }
            break;
        }
        case AnimProperty::Count: return;
    }
    a.active = true;
    a.v[0] = v[0];
    a.v[1] = v[1];
}

void Animator::undo(AnimProperty p) {
    Applied& a = applied_[static_cast<int>(p)];
    if (!a.active || !gameObject()) return;
    bool additive = p == AnimProperty::Position || p == AnimProperty::Rotation;
    const float identity[2] = {additive ? 0.f : 1.f, additive ? 0.f : 1.f};
    // Writing 0 for the additive properties, or 1 for the factors, leaves just the object's own
    // value; with `active` off, the next write starts from a fresh base.
    write(p, identity);
    a.active = false;
}

}  // namespace tt
