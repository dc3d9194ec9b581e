#pragma once
// State-machine animator: runs a controller (AnimatorController.h) on its object.
//
// Each frame, in the animation phase (after Update, tweens and delayed calls), an enabled animator
//   1. advances the current state's time by deltaTime x speed x the state's speed,
//   2. fires the state's events whose time it passed,
//   3. takes at most one transition (any-state ones first, then the state's own, in file order;
//      the triggers a taken transition tests are consumed),
//   4. writes the current state's curves onto the object.
// Curves are relative: position and rotation are added to what the object has, scale and alpha
// multiply it, so a tween or a layout can move the object while it breathes. Entering a state that
// lacks a curve some other state animates puts that property back (the state "holds" the pose).
//
// A disabled animator is frozen: it keeps its state, time and pose and carries on when enabled
// again. Deactivating the object, though, starts it afresh from the default state with default
// parameters the next time the object becomes active (so an overlay that is shown again plays
// its animation, and its events, from the start).
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    const AnimatorController* controller = nullptr;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // ---- playing
    // Switches to `state` at once, from its start (also when it is the current state).
    void Play(const std::string& state);
    void PlayFrom(const std::string& state, float normalizedTime);
    // Back to the default state at its start, parameters at their defaults, pose undone.
    void Rebind();

    // ---- parameters (unknown names are logged and ignored; getters then read 0 / false)
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // ---- queries
    std::string CurrentStateName() const;  // "" without a controller
    bool IsInState(const std::string& name) const;
    float normalizedTime() const;          // state time / length; keeps growing past 1
    float stateTime() const { return time_; }

    // One frame of the state machine (the animation module calls it; tests and benches may too).
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Animator>& r);

private:
    // What this animator has added to one property of the object, so it can be taken back.
    struct Applied {
        bool active = false;
        float v[2] = {0, 0};      // offset (position, rotation) or factor (scale, alpha)
        float base[2] = {0, 0};   // scale and alpha: the value the factor multiplies
        float written[2] = {0, 0};
    };

    const AnimatorState* state() const;
    void ensureStarted();
    void enter(int state, float normalizedTime);
    void fireEvents(float from, float to);
    void callEvent(const AnimatorEvent& e);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool takeTransition(float prevNorm, float norm);
    void applyPose();
    void write(AnimProperty p, const float v[2]);
    void undo(AnimProperty p);
    void resetParameters();
    int param(const std::string& name, const char* what) const;

    const AnimatorController* bound_ = nullptr;  // the controller values_ belong to
    int current_ = -1;
    float time_ = 0;
    unsigned serial_ = 0;          // bumped on every state entry; events stop when it moves
    std::vector<double> values_;   // parameter values, by index
    Applied applied_[static_cast<int>(AnimProperty::Count)];
    bool restartOnEnable_ = false;
    mutable std::set<std::string> reported_;  // messages already logged once
};

}  // namespace tt
