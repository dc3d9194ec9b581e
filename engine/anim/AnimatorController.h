#pragma once
// State-machine controllers, read from the "animators" asset bank:
//
//   {"animators": {"CardCtrl": {
//      "parameters": {"Press": "trigger", "Idle": "bool", "Mode": {"type": "int", "default": 1}},
//      "default": "Idle",
//      "states": {
//        "Idle":    {"length": 1.0, "loop": true, "speed": 1,
//                    "curves": {"scale": [[0, 1, 1], [0.5, 1.05, 0.95], [1, 1, 1]]},
//                    "events": [{"time": 0.5, "call": "CharacterVoice.PlayVoiceOver", "arg": 2}]},
//        "Pressed": {"length": 0.4}},
//      "transitions": [
//        {"from": "any", "to": "Pressed", "conditions": [{"param": "Press"}]},
//        {"from": "Pressed", "to": "Idle", "exitTime": 1.0},
//        {"from": "Idle", "to": "Pressed", "conditions": [{"param": "Mode", "op": "equals", "value": 2}],
//         "hasExitTime": false, "canTransitionToSelf": false}]}}}
//
// Curves are keyframes relative to the object's own pose, sampled at the state's time in seconds:
//   "position": [[t, dx, dy], ...]  added to the local position
//   "scale":    [[t, sx, sy], ...]  multiplies the local scale
//   "rotation": [[t, degrees], ...] added to the local z angle
//   "alpha":    [[t, a], ...]       multiplies the alpha of the object's colour (sprite, image, text)
// Keys are interpolated linearly, or with "smooth": true on the state by a smoothstep between keys.
// Events fire once each time the state's time passes them (every loop of a looping state) and call
// a registered operation of the animator's object: "Component.Operation", or a bare "Operation"
// on every component of the object that has one.
//
// Conditions: a trigger or bool parameter alone is true when set; bools may give "value": false
// (or "op": "false"); ints and floats compare with "op" "equals" (default), "notEqual", "greater",
// "less" against "value". A transition without conditions waits for its exit time (default 1:
// the end of the state); "exitTime" gives a normalised time, and "hasExitTime": false drops it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace tt {

enum class AnimatorParamType { Float, Int, Bool, Trigger };

struct AnimatorParam {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Bool;
    double defaultValue = 0;  // bools and triggers: 0 or 1
};

// Keyframes of one property: time, then up to two values.
struct CurveKey {
    float time = 0;
    float v[2] = {0, 0};
};

struct PropertyCurve {
    std::vector<CurveKey> keys;  // sorted by time
    bool empty() const { return keys.empty(); }
    // Value at time t (held before the first and after the last key).
    void Sample(float t, bool smooth, float out[2]) const;
};

enum class AnimProperty { Position, Scale, Rotation, Alpha, Count };

struct AnimatorEvent {
    float time = 0;        // seconds into the state
    std::string call;      // "Component.Operation" or "Operation"
    Value arg;
};

struct AnimatorState {
    std::string name;
    float length = 1;      // seconds at speed 1
    bool loop = false;
    float speed = 1;
    bool smooth = false;
    PropertyCurve curves[static_cast<int>(AnimProperty::Count)];
    std::vector<AnimatorEvent> events;  // sorted by time

    const PropertyCurve& curve(AnimProperty p) const { return curves[static_cast<int>(p)]; }
    bool hasCurve(AnimProperty p) const { return !curve(p).empty(); }
};

enum class ConditionOp { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    int param = -1;  // index into parameters
    ConditionOp op = ConditionOp::If;
    double value = 0;
};

struct AnimatorTransition {
    int from = -1;   // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParam> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in file order; any-state ones are tried first
    int defaultState = 0;
    // Properties some state animates: a state without a curve for one of them puts it back.
    bool animates[static_cast<int>(AnimProperty::Count)] = {};

    int FindState(const std::string& n) const;
    int FindParameter(const std::string& n) const;
};

// Reads one controller; errors are prefixed with `where` and name the field.
std::optional<AnimatorController> ParseAnimatorController(const std::string& name, const Value& v,
                                                          const std::string& where, std::vector<std::string>& errors);

class AnimatorControllers {
public:
    static const AnimatorController* Find(const std::string& name);
    // Adds or replaces in place (pointers held by animators stay valid).
    static const AnimatorController* Add(AnimatorController c);
    static void LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors);
    static void Clear();
};

template <class T> struct AssetTraits;
template <> struct AssetTraits<AnimatorController> {
    static constexpr const char* kind = "animator";
    static const AnimatorController* Find(const std::string& name) { return AnimatorControllers::Find(name); }
    static std::string Name(const AnimatorController* c) { return c ? c->name : std::string(); }
};

}  // namespace tt
