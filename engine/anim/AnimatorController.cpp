/*
 * Turns "animators" JSON into controller objects and holds the lookups and curve sampling that
 * work on them. Parsing runs in a fixed order: parameters, then states, then the default state and
 * the transitions, because the later parts are stored as indices into the earlier lists. The
 * helpers share one Reader, which collects messages and remembers whether one was raised; reading
 * goes on past most errors so that one pass can report several, but a controller with an error is
 * not returned. Finished controllers live in one store behind the AnimatorControllers functions,
 * two of which are also registered with the asset bank.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"

namespace tt {

// ---- curves

void PropertyCurve::Sample(float t, bool smooth, float out[2]) const {
    // An empty curve leaves `out` as the caller set it, so a caller has to fill it beforehand or
    // check for keys first.
    if (keys.empty()) return;
    if (t <= keys.front().time) {
        out[0] = keys.front().v[0];
        out[1] = keys.front().v[1];
        return;
    }
    if (t >= keys.back().time) {
        out[0] = keys.back().v[0];
        out[1] = keys.back().v[1];
        return;
    }
    // Finds the first key later than t, so a.time <= t < b.time; the early returns above make sure
    // that both neighbours exist. Keys may share a time, which makes a jump: with keys at 0, 0.5,
    // 0.5 and 1, t = 0.5 starts from the second 0.5 key, while a t just below it still heads for
    // the first.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.f;
    // Smoothstep has zero slope at both ends, so the motion slows to a stop at each key: u = 0.25
    // becomes 0.0625 x 2.5 = 0.156, while 0.5 stays 0.5.
    if (smooth) u = u * u * (3 - 2 * u);
    out[0] = Lerp(a.v[0], b.v[0], u);
    out[1] = Lerp(a.v[1], b.v[1], u);
}

// Linear search by exact name: the first match wins and -1 means none. Transitions and
// defaultState keep such indices, so `states` must not be reordered once they are set.
int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Conditions keep this index, so reordering `parameters` after the transitions are read would make
// them test other parameters.
int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// ---- parsing

namespace {

// Carries the message prefix and the caller's error list through the parsing helpers. `ok` belongs
// to this reader alone, so messages that other controllers left in `errors` do not fail this one.
struct Reader {
    std::string where;
    std::vector<std::string>& errors;
    bool ok = true;

    // An empty field is left out of the message, for errors about the controller as a whole.
    void error(const std::string& field, const std::string& msg) {
        errors.push_back(where + (field.empty() ? "" : ": " + field) + ": " + msg);
        ok = false;
    }
    // An unknown key is an error, so a misspelt field fails the controller instead of silently
    // leaving a default in place. Callers check that `obj` is an object first.
    void checkKeys(const Value& obj, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto& [k, _] : obj.asObject())
            if (std::find(known.begin(), known.end(), k) == known.end()) error(field + "." + k, "unknown field");
    }
    // Returns true only if the key is present and holds a number. Otherwise `out` keeps its value,
    // which is how the defaults in the structs survive a missing field; a wrong type also records
    // an error.
    bool number(const Value& obj, const char* key, const std::string& field, float& out) {
        const Value* v = obj.find(key);
        if (!v) return false;
        if (!v->isNumber()) {
            error(field + "." + key, "expected a number, found " + ToJson(*v));
            return false;
        }
        out = static_cast<float>(v->asNumber());
        return true;
    }
    bool boolean(const Value& obj, const char* key, const std::string& field, bool& out) {
        const Value* v = obj.find(key);
        if (!v) return false;
        if (!v->isBool()) {
            error(field + "." + key, "expected true or false, found " + ToJson(*v));
            return false;
        }
        out = v->asBool();
        return true;
    }
};

bool ParamTypeOf(const std::string& s, AnimatorParamType& t) {
    if (s == "trigger") t = AnimatorParamType::Trigger;
    else if (s == "bool") t = AnimatorParamType::Bool;
    else if (s == "int") t = AnimatorParamType::Int;
    else if (s == "float") t = AnimatorParamType::Float;
    else return false;
    return true;
}

void ReadParameters(Reader& r, const Value& v, AnimatorController& c) {
    if (!v.isObject()) return r.error("parameters", "expected an object of name: type");
    for (auto& [name, spec] : v.asObject()) {
        AnimatorParam p;
        p.name = name;
        std::string field = "parameters." + name;
        // Accepts both forms: "Press": "trigger" is the type itself, while {"type": "int",
        // "default": 1} holds it in a field. `type` is null when the object form lacks "type",
        // which the next test reports.
        const Value* type = spec.isObject() ? spec.find("type") : &spec;
        if (!type || !type->isString() || !ParamTypeOf(type->asString(), p.type)) {
            r.error(field, "expected \"trigger\", \"bool\", \"int\" or \"float\", found " + ToJson(spec));
            continue;
        }
        if (spec.isObject()) {
            r.checkKeys(spec, field, {"type", "default"});
            if (const Value* d = spec.find("default")) {
                // The default is held as a double whatever the parameter's type, so true becomes 1
                // and false 0.
                if (d->isBool()) p.defaultValue = d->asBool() ? 1 : 0;
                else if (d->isNumber()) p.defaultValue = d->asNumber();
                else r.error(field + ".default", "expected a number or bool, found " + ToJson(*d));
            }
        }
        c.parameters.push_back(std::move(p));
    }
}

// `arity` is the number of values after the time: a position key has 3 entries, an alpha key 2. A
// bad key is reported and left out, and reading goes on with the next.
void ReadCurve(Reader& r, const Value& v, const std::string& field, int arity, PropertyCurve& out) {
    if (!v.isArray()) return r.error(field, "expected a list of keys [t, value...]");
    for (size_t i = 0; i < v.size(); ++i) {
        const Value& k = v[i];
        std::string kf = field + "[" + std::to_string(i) + "]";
        if (!k.isArray() || static_cast<int>(k.size()) != arity + 1) {
            r.error(kf, "expected [t" + std::string(arity == 2 ? ", x, y" : ", value") + "], found " + ToJson(k));
            continue;
        }
        CurveKey key;
        bool good = true;
        for (size_t j = 0; j < k.size(); ++j) {
            if (!k[j].isNumber()) good = false;
            else if (j == 0) key.time = static_cast<float>(k[j].asNumber());
            else key.v[j - 1] = static_cast<float>(k[j].asNumber());
        }
        if (!good) {
            r.error(kf, "keys hold numbers only, found " + ToJson(k));
            continue;
        }
        // One-value properties fill both slots, so Sample can interpolate two values without
        // knowing the arity.
        if (arity == 1) key.v[1] = key.v[0];
        // Sample's binary search needs the keys sorted. Equal times pass, which allows a jump. The
        // comparison is with the last accepted key, since rejected ones were not added.
        if (!out.keys.empty() && key.time < out.keys.back().time) {
            r.error(kf, "keys must be in time order");
            continue;
        }
        out.keys.push_back(key);
    }
}

// A name with a dot is resolved together with its argument. A bare name only has to exist on one
// registered type, because the object that will play the controller is not known while parsing.
bool CheckEventCall(const std::string& call, const Value& arg, std::string& err) {
    if (call.find('.') != std::string::npos) {
        const TypeInfo* type;
        const OpInfo* op;
        return ResolveOperation(call, arg, type, op, &err);
    }
    for (const TypeInfo* t : TypeRegistry::All())
        if (t->findOp(call)) return true;
    err = "no component has an operation \"" + call + "\"";
    return false;
}

void ReadEvents(Reader& r, const Value& v, const std::string& field, AnimatorState& s) {
    if (!v.isArray()) return r.error(field, "expected a list of {\"time\", \"call\", \"arg\"}");
    for (size_t i = 0; i < v.size(); ++i) {
        const Value& e = v[i];
        std::string ef = field + "[" + std::to_string(i) + "]";
        if (!e.isObject()) {
            r.error(ef, "expected {\"time\", \"call\", \"arg\"}, found " + ToJson(e));
            continue;
        }
        r.checkKeys(e, ef, {"time", "call", "arg"});
        AnimatorEvent ev;
        // Without "time" the event stays at 0, the start of the state.
        r.number(e, "time", ef, ev.time);
        const Value* call = e.find("call");
        if (!call || !call->isString() || call->asString().empty()) {
            r.error(ef + ".call", "an event needs \"call\": \"Component.Operation\"");
            continue;
        }
        ev.call = call->asString();
        if (const Value* a = e.find("arg")) ev.arg = *a;
        std::string err;
        if (!CheckEventCall(ev.call, ev.arg, err)) {
            r.error(ef + ".call", err);
            continue;
        }
        s.events.push_back(std::move(ev));
    }
    // The file may list events in any order. The sort is stable, so events with the same time stay
    // in file order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
}

void ReadState(Reader& r, const std::string& name, const Value& v, AnimatorController& c) {
    std::string field = "states." + name;
    AnimatorState s;
    s.name = name;
    if (!v.isObject()) {
        r.error(field, "expected an object, found " + ToJson(v));
        // A rejected state is not added, so `states` can end up shorter than the section it came
        // from.
        return;
    }
    r.checkKeys(v, field, {"length", "loop", "speed", "smooth", "curves", "events"});
    r.number(v, "length", field, s.length);
    if (s.length < 0) r.error(field + ".length", "must not be negative");
    r.boolean(v, "loop", field, s.loop);
    r.number(v, "speed", field, s.speed);
    r.boolean(v, "smooth", field, s.smooth);
    if (const Value* curves = v.find("curves")) {
        if (!curves->isObject()) {
            r.error(field + ".curves", "expected an object of property: keys");
        } else {
            // Maps each JSON name to its curve slot and its number of values per key. A further
            // property needs a row here as well as an AnimProperty value.
            static const struct { const char* key; AnimProperty prop; int arity; } kProps[] = {
                {"position", AnimProperty::Position, 2},
                {"scale", AnimProperty::Scale, 2},
                {"rotation", AnimProperty::Rotation, 1},
                {"alpha", AnimProperty::Alpha, 1},
            };
            for (auto& [key, keys] : curves->asObject()) {
                auto* p = std::find_if(std::begin(kProps), std::end(kProps), [&](auto& e) { return key == e.key; });
                if (p == std::end(kProps)) {
                    r.error(field + ".curves." + key, "unknown property (position, scale, rotation, alpha)");
                    continue;
                }
                ReadCurve(r, keys, field + ".curves." + key, p->arity, s.curves[static_cast<int>(p->prop)]);
                // Marks the property for the whole controller, not just this state, so that states
                // without the curve can be told to put it back. A curve that ended up with no
                // valid keys does not count.
                if (!s.curves[static_cast<int>(p->prop)].empty()) c.animates[static_cast<int>(p->prop)] = true;
            }
        }
    }
    if (const Value* ev = v.find("events")) ReadEvents(r, *ev, field + ".events", s);
    c.states.push_back(std::move(s));
}

bool ConditionOpOf(const std::string& s, ConditionOp& op) {
    if (s == "equals") op = ConditionOp::Equals;
    else if (s == "notEqual") op = ConditionOp::NotEqual;
    else if (s == "greater") op = ConditionOp::Greater;
    else if (s == "less") op = ConditionOp::Less;
    else if (s == "true" || s == "if") op = ConditionOp::If;
    else if (s == "false" || s == "ifNot") op = ConditionOp::IfNot;
    else return false;
    return true;
}

// Resolves the parameter name to an index and checks that operator and value suit its type. On an
// error it returns without adding the condition, and ReadTransitions notices that by the grown
// error list.
void ReadCondition(Reader& r, const Value& v, const std::string& field, const AnimatorController& c,
                   AnimatorTransition& t) {
    if (!v.isObject()) return r.error(field, "expected {\"param\", \"op\", \"value\"}, found " + ToJson(v));
    r.checkKeys(v, field, {"param", "op", "value"});
    const Value* param = v.find("param");
    if (!param || !param->isString()) return r.error(field + ".param", "a condition names a parameter");
    AnimatorCondition cond;
    cond.param = c.FindParameter(param->asString());
    if (cond.param < 0) return r.error(field + ".param", "unknown parameter \"" + param->asString() + "\"");
    AnimatorParamType type = c.parameters[cond.param].type;
    const Value* op = v.find("op");
    const Value* value = v.find("value");
    bool numeric = type == AnimatorParamType::Int || type == AnimatorParamType::Float;
    // The operator used when "op" is absent: {"param": "Press"} on a trigger means If, and
    // {"param": "Mode", "value": 2} on an int means Equals.
    cond.op = numeric ? ConditionOp::Equals : ConditionOp::If;
    if (op) {
        if (!op->isString() || !ConditionOpOf(op->asString(), cond.op))
            return r.error(field + ".op", "expected equals, notEqual, greater, less, true or false, found " + ToJson(*op));
        // The four comparisons need an int or float parameter; If and IfNot need a bool or
        // trigger.
        bool opNumeric = cond.op != ConditionOp::If && cond.op != ConditionOp::IfNot;
        if (opNumeric != numeric)
            return r.error(field + ".op", "\"" + op->asString() + "\" does not apply to parameter \"" +
                                              param->asString() + "\"");
    }
    if (value) {
        if (value->isBool() && !numeric) {
            // A false value inverts the operator instead of being stored: "op": "true" with
            // "value": false gives IfNot, and "op": "false" with "value": false gives If again.
            if (!value->asBool()) cond.op = cond.op == ConditionOp::If ? ConditionOp::IfNot : ConditionOp::If;
        } else if (value->isNumber() && numeric) {
            cond.value = value->asNumber();
        } else {
            return r.error(field + ".value", "does not fit parameter \"" + param->asString() + "\": " + ToJson(*value));
        }
    } else if (numeric) {
        return r.error(field + ".value", "a comparison needs a \"value\"");
    }
    t.conditions.push_back(cond);
}

void ReadTransitions(Reader& r, const Value& v, AnimatorController& c) {
    if (!v.isArray()) return r.error("transitions", "expected a list");
    for (size_t i = 0; i < v.size(); ++i) {
        const Value& e = v[i];
        std::string field = "transitions[" + std::to_string(i) + "]";
        if (!e.isObject()) {
            r.error(field, "expected an object, found " + ToJson(e));
            continue;
        }
        r.checkKeys(e, field, {"from", "to", "conditions", "exitTime", "hasExitTime", "canTransitionToSelf", "duration"});
        AnimatorTransition t;
        const Value* from = e.find("from");
        const Value* to = e.find("to");
        if (!from || !from->isString() || !to || !to->isString()) {
            r.error(field, "a transition needs \"from\" and \"to\" state names");
            continue;
        }
        // "any" is tested before the state names are searched, so a state with that name cannot be
        // chosen as a source.
        if (from->asString() == "any") {
            t.from = -1;
        } else if ((t.from = c.FindState(from->asString())) < 0) {
            r.error(field + ".from", "unknown state \"" + from->asString() + "\"");
            continue;
        }
        if ((t.to = c.FindState(to->asString())) < 0) {
            r.error(field + ".to", "unknown state \"" + to->asString() + "\"");
            continue;
        }
        // Shows whether one of this transition's own conditions failed; `r.ok` cannot, as an
        // earlier part may have cleared it. Going on with fewer conditions would let the exit time
        // rule below judge a transition the file did not describe.
        size_t errorsBefore = r.errors.size();
        if (const Value* conds = e.find("conditions")) {
            if (!conds->isArray()) r.error(field + ".conditions", "expected a list");
            else
                for (size_t j = 0; j < conds->size(); ++j)
                    ReadCondition(r, (*conds)[j], field + ".conditions[" + std::to_string(j) + "]", c, t);
        }
        if (r.errors.size() != errorsBefore) continue;
        bool gaveExit = r.number(e, "exitTime", field, t.exitTime);
        // Without conditions the only way out is the end of the state.
        t.hasExitTime = gaveExit || t.conditions.empty();
        // An explicit flag overrides the derived one. With conditions and "exitTime": 0.5 the flag
        // is true, and adding "hasExitTime": false leaves the conditions alone to decide. With
        // neither conditions nor an exit time it is true and exitTime keeps its 1.
        r.boolean(e, "hasExitTime", field, t.hasExitTime);
        if (!t.hasExitTime && t.conditions.empty())
            r.error(field, "a transition without conditions needs an exit time");
        r.boolean(e, "canTransitionToSelf", field, t.canTransitionToSelf);
        c.transitions.push_back(std::move(t));
    }
    // Any-state transitions are tried before a state's own, each group in file order.
    std::stable_partition(c.transitions.begin(), c.transitions.end(),
                          [](const AnimatorTransition& t) { return t.from < 0; });
}

// Built on the first call, so it is ready even when code in another translation unit reaches it
// during static initialisation.
AssetStore<AnimatorController>& store() {
    static AssetStore<AnimatorController> s;
    return s;
}

}  // namespace

std::optional<AnimatorController> ParseAnimatorController(const std::string& name, const Value& v,
                                                          const std::string& where, std::vector<std::string>& errors) {
    Reader r{where, errors};
    if (!v.isObject()) {
        r.error("", "expected an object with \"states\"");
        return std::nullopt;
    }
    r.checkKeys(v, "", {"parameters", "default", "states", "transitions"});
    AnimatorController c;
    c.name = name;
    if (const Value* p = v.find("parameters")) ReadParameters(r, *p, c);
    const Value* states = v.find("states");
    if (!states || !states->isObject() || states->size() == 0) {
        r.error("states", "a controller needs at least one state");
        return std::nullopt;
    }
    for (auto& [sn, sv] : states->asObject()) ReadState(r, sn, sv, c);
    // Empty when ReadState rejected every entry; defaultState 0 would then name no state.
    if (c.states.empty()) return std::nullopt;
    if (const Value* d = v.find("default")) {
        // The lookup is stored inside the test, so an unknown name leaves -1 behind; the reset to
        // 0 keeps the index valid for the rest of the parse.
        if (!d->isString() || (c.defaultState = c.FindState(d->asString())) < 0) {
            r.error("default", "unknown state " + ToJson(*d));
            c.defaultState = 0;
        }
    }
    if (const Value* t = v.find("transitions")) ReadTransitions(r, *t, c);
    if (!r.ok) return std::nullopt;
    return c;
}

const AnimatorController* AnimatorControllers::Find(const std::string& name) { return store().Find(name); }

const AnimatorController* AnimatorControllers::Add(AnimatorController c) { return store().Add(std::move(c)); }

void AnimatorControllers::LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors) {
    store().LoadSection(section, file, "animators", errors, ParseAnimatorController);
}

void AnimatorControllers::Clear() { store().Clear(); }

TT_ASSET_BANK("animators", AnimatorControllers::LoadSection, AnimatorControllers::Clear);

}  // namespace tt
