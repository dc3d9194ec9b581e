/*
 * Reads a figure made of bones over the parts of one SVG picture, and works out where each bone
 * stands at a given time. ParseRig builds the bones and a sprite for each part that is on a bone
 * and draws something; ParseBoneTimelines turns keyframes addressed by bone name into timelines
 * addressed by bone index. For a frame, RestPoses gives the starting poses, ApplyTimelines
 * overwrites the animated channels, and BoneTransforms combines the result down the hierarchy.
 * That last step is a single forward loop, which relies on ParseRig accepting only an earlier bone
 * as a parent.
 */
#include "engine/anim/Rig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/render/Svg.h"

namespace tt {

// Returns the first match or -1. While ParseRig runs it sees just the bones added so far, which
// the duplicate and parent checks there depend on.
int Rig::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// `where` is held by reference, so a reader must not outlive the string it was made with.
struct Reader {
    const std::string& where;
    std::vector<std::string>& errors;
    bool ok = true;
    void error(const std::string& field, const std::string& msg) {
        errors.push_back(where + ": " + field + ": " + msg);
        ok = false;
    }
    bool number(const Value& v, const std::string& field, float& out) {
        if (!v.isNumber() || !std::isfinite(v.asNumber())) {
            error(field, "expected a number, found " + ToJson(v));
            return false;
        }
        out = static_cast<float>(v.asNumber());
        return true;
    }
    bool vec2(const Value& v, const std::string& field, Vec2& out) {
        if (!v.isArray() || v.size() != 2 || !v[0].isNumber() || !v[1].isNumber()) {
            error(field, "expected [x, y], found " + ToJson(v));
            return false;
        }
        out = {static_cast<float>(v[0].asNumber()), static_cast<float>(v[1].asNumber())};
        return true;
    }
    // One name for the three value types, so that ReadChannel can read a key of whatever type its
    // channel holds.
    bool value(const Value& v, const std::string& field, float& out) { return number(v, field, out); }
    bool value(const Value& v, const std::string& field, Vec2& out) { return vec2(v, field, out); }
    bool value(const Value& v, const std::string& field, bool& out) {
        if (!v.isBool()) {
            error(field, "expected true or false, found " + ToJson(v));
            return false;
        }
        out = v.asBool();
        return true;
    }
    void onlyKeys(const Value& obj, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto& [k, _] : obj.asObject())
            if (std::find(known.begin(), known.end(), k) == known.end())
                error(field.empty() ? k : field + "." + k, "unknown field");
    }
};

// The position in the name list is taken as the enumerator's value, so the list has to follow the
// enum's order from 0 without gaps.
std::optional<Ease> EaseNamed(const std::string& name) {
    auto names = EnumNames<Ease>::names();
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<Ease>(i);
    return std::nullopt;
}

template <class T> void ReadChannel(Reader& r, const Value& v, const std::string& field, Channel<T>& out) {
    if (!v.isArray() || v.size() == 0) return r.error(field, "expected a list of [time, value] keys");
    for (size_t i = 0; i < v.size(); ++i) {
        const Value& k = v[i];
        std::string kf = field + "[" + std::to_string(i) + "]";
        if (!k.isArray() || k.size() < 2 || k.size() > 3) {
            r.error(kf, "expected [time, value] or [time, value, \"Ease\"], found " + ToJson(k));
            continue;
        }
        Keyframe<T> key;
        // A key whose time or value cannot be read is left out, so the order check below compares
        // with the last key that was kept.
        if (!r.number(k[0], kf + " time", key.time) || !r.value(k[1], kf + " value", key.value)) continue;
        if (key.time < 0) r.error(kf, "time must not be negative");
        if (!out.keys.empty() && key.time < out.keys.back().time) r.error(kf, "keys must be in time order");
        if (k.size() == 3) {
            auto e = k[2].isString() ? EaseNamed(k[2].asString()) : std::nullopt;
            if (!e) r.error(kf, "unknown ease " + ToJson(k[2]) + " (Linear, InOutSine, OutBack, ...)");
            else key.ease = *e;
        }
        out.keys.push_back(key);
    }
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
bool Mix(bool a, bool, float) { return a; }  // held until the next key

// Needs at least one key, as front() and back() are read at once; ApplyTimelines tests for that.
// Times outside the keys give the first or the last value.
template <class T> T Sample(const Channel<T>& c, float time) {
    const auto& k = c.keys;
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    // Takes the first key strictly later than `time`, so a time equal to a key's already belongs
    // to the segment after it. A bool channel therefore switches exactly at its key.
    auto next = std::upper_bound(k.begin(), k.end(), time, [](float t, const Keyframe<T>& key) { return t < key.time; });
    const Keyframe<T>& a = *(next - 1);
    const Keyframe<T>& b = *next;
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1;
    // The later key's ease shapes the way towards it, so the ease of a channel's first key is
    // never used. With keys at 1 and 3 and time 1.5, t = 0.5 / 2 = 0.25 goes into b.ease.
    return Mix(a.value, b.value, Evaluate(b.ease, t));
}

Affine Translate(Vec2 v) { return {1, 0, 0, 1, v.x, v.y}; }

}  // namespace

std::string RigPicturePath(const std::string& contentDir, const std::string& svg) {
    namespace fs = std::filesystem;
    // The `/` of std::filesystem lets an absolute `svg` replace contentDir instead of being
    // appended to it.
    return (contentDir.empty() ? fs::path(svg) : fs::path(contentDir) / svg).string();
}

std::optional<Rig> ParseRig(const Value& v, const std::string& where, const std::string& contentDir,
                            std::vector<std::string>& errors) {
    Reader r{where, errors};
    Rig rig;
    const Value* svg = v.find("svg");
    if (!svg->isString() || svg->asString().empty()) {
        r.error("svg", "expected the picture's file path");
        return std::nullopt;
    }
    rig.svgPath = RigPicturePath(contentDir, svg->asString());
    std::vector<std::string> svgErrors;
    rig.svg = SvgDocument::Cached(rig.svgPath, svgErrors, true);
    // A message from the picture fails the rig even when a document came back, because r.error
    // clears `ok`.
    for (auto& e : svgErrors) r.error("svg", e);
    if (!rig.svg) return std::nullopt;
    rig.viewBox = rig.svg->viewBox();
    // Unless the file gives one, the origin is the middle of the picture's bottom edge, as y
    // points down: a view box at (0, 0) of 200 x 300 gives (100, 300).
    rig.origin = {rig.viewBox.x + rig.viewBox.w / 2, rig.viewBox.y + rig.viewBox.h};
    if (const Value* o = v.find("origin")) r.vec2(*o, "origin", rig.origin);

    const Value* bones = v.find("bones");
    if (!bones || !bones->isArray() || bones->size() == 0) {
        r.error("bones", "expected a list of bones");
        return std::nullopt;
    }
    std::vector<std::pair<std::string, int>> partBones;  // (part id, bone)
    for (size_t i = 0; i < bones->size(); ++i) {
        const Value& b = (*bones)[i];
        std::string field = "bones[" + std::to_string(i) + "]";
        if (!b.isObject()) {
            r.error(field, "expected {\"name\", \"pivot\", ...}, found " + ToJson(b));
            continue;
        }
        r.onlyKeys(b, field, {"name", "parent", "pivot", "rotate", "translate", "scale", "parts"});
        RigBone bone;
        const Value* name = b.find("name");
        if (!name || !name->isString() || name->asString().empty()) {
            r.error(field + ".name", "a bone needs a name");
            continue;
        }
        bone.name = name->asString();
        // Later messages then name the bone too, as in "bones[2] (arm).pivot".
        field += " (" + bone.name + ")";
        if (rig.FindBone(bone.name) >= 0) r.error(field + ".name", "a second bone of that name");
        if (const Value* p = b.find("parent")) {
            // The bone itself is not in the list yet, so it cannot be its own parent and no cycle
            // can form. In an accepted rig a parent's index is always smaller than its child's.
            bone.parent = p->isString() ? rig.FindBone(p->asString()) : -1;
            if (bone.parent < 0) r.error(field + ".parent", "no earlier bone named " + ToJson(*p));
        }
        if (const Value* p = b.find("pivot")) r.vec2(*p, field + ".pivot", bone.pivot);
        else r.error(field + ".pivot", "missing");
        if (const Value* p = b.find("rotate")) r.number(*p, field + ".rotate", bone.rotate);
        if (const Value* p = b.find("translate")) r.vec2(*p, field + ".translate", bone.translate);
        if (const Value* p = b.find("scale")) r.vec2(*p, field + ".scale", bone.scale);
        // The index this bone gets from the push_back at the end of the loop. Nothing in between
        // may skip that push, or the entries in partBones would point at the wrong bone.
        int index = static_cast<int>(rig.bones.size());
        if (const Value* parts = b.find("parts")) {
            if (!parts->isArray()) r.error(field + ".parts", "expected a list of part ids");
            // The isArray test in the loop condition keeps a value that was just reported as no
            // list from being walked.
            for (size_t k = 0; parts->isArray() && k < parts->size(); ++k) {
                const Value& id = (*parts)[k];
                std::string pf = field + ".parts[" + std::to_string(k) + "]";
                if (!id.isString()) r.error(pf, "expected a part id, found " + ToJson(id));
                else if (!rig.svg->hasId(id.asString()))
                    r.error(pf, "no part \"" + id.asString() + "\" in " + rig.svgPath);
                else if (std::any_of(partBones.begin(), partBones.end(), [&](auto& pb) { return pb.first == id.asString(); }))
                    r.error(pf, "part \"" + id.asString() + "\" is already on another bone");
                else
                    partBones.emplace_back(id.asString(), index);
            }
        }
        rig.bones.push_back(std::move(bone));
    }
    // A bone whose parts are all hidden in the picture starts hidden.
    const auto& hidden = rig.svg->hiddenIds();
    for (size_t b = 0; b < rig.bones.size(); ++b) {
        // `any` is there for bones without parts: `all` stays true when nothing is tested, and
        // would hide them. With two parts of which one is hidden, the bone is shown.
        bool any = false, all = true;
        for (auto& [id, bone] : partBones)
            if (bone == static_cast<int>(b)) {
                any = true;
                all = all && std::find(hidden.begin(), hidden.end(), id) != hidden.end();
            }
        rig.bones[b].show = !(any && all);
    }
    // Parts in the picture's painting order, each a sprite of its own.
    for (const std::string& id : rig.svg->ids()) {
        // Looping over the picture's ids rather than over partBones is what gives the painting
        // order; an id that is on no bone gets no sprite.
        auto pb = std::find_if(partBones.begin(), partBones.end(), [&](auto& p) { return p.first == id; });
        if (pb == partBones.end()) continue;
        Rect extent = rig.svg->partExtent(id);
        if (extent.w <= 0 || extent.h <= 0) continue;  // draws nothing
        Sprite sprite;
        sprite.name = id;
        sprite.shape = SpriteShape::Svg;
        sprite.svg = rig.svg;
        sprite.svgPart = id;
        sprite.svgBox = extent;
        sprite.stretch = true;
        sprite.size = {extent.w, extent.h};
        sprite.id = SpriteRegistry::NewId();
        rig.parts.push_back({id, pb->second, std::move(sprite)});
    }
    // Many checks above report and carry on, so one pass can list several errors; this is where
    // they stop the rig from being returned.
    if (!r.ok) return std::nullopt;
    return rig;
}

// Names are resolved to indices once, so the timelines fit only a rig with the same bone order.
// Nothing is returned: a caller learns of a failure by `errors` having grown, and a timeline with
// a faulty channel is still added to `out`.
void ParseBoneTimelines(const Value& v, const Rig& rig, const std::string& where, std::vector<BoneTimeline>& out,
                        std::vector<std::string>& errors) {
    Reader r{where, errors};
    if (!v.isObject()) return r.error("bones", "expected {\"bone\": {\"rotate\": [...], ...}, ...}");
    for (auto& [name, channels] : v.asObject()) {
        std::string field = "bones." + name;
        BoneTimeline t;
        t.bone = rig.FindBone(name);
        if (t.bone < 0) {
            r.error(field, "no bone named \"" + name + "\" in the rig");
            continue;
        }
        if (!channels.isObject()) {
            r.error(field, "expected {\"rotate\", \"translate\", \"scale\", \"show\"}");
            continue;
        }
        r.onlyKeys(channels, field, {"rotate", "translate", "scale", "show"});
        if (const Value* c = channels.find("rotate")) ReadChannel(r, *c, field + ".rotate", t.rotate);
        if (const Value* c = channels.find("translate")) ReadChannel(r, *c, field + ".translate", t.translate);
        if (const Value* c = channels.find("scale")) ReadChannel(r, *c, field + ".scale", t.scale);
        if (const Value* c = channels.find("show")) ReadChannel(r, *c, field + ".show", t.show);
        out.push_back(std::move(t));
    }
}

// Only `show` is copied. A bone's own rotate, translate and scale are combined with the pose in
// BoneTransforms, so copying them here would apply them twice.
std::vector<BonePose> RestPoses(const Rig& rig) {
    std::vector<BonePose> poses(rig.bones.size());
    for (size_t i = 0; i < poses.size(); ++i) poses[i].show = rig.bones[i].show;
    return poses;
}

// A channel with keys replaces the pose's value instead of adding to it, so of two timelines for
// one bone the later wins. A channel without keys leaves the pose alone, so values from an earlier
// call stay unless the caller starts again from RestPoses.
void ApplyTimelines(const std::vector<BoneTimeline>& timelines, float time, std::vector<BonePose>& poses) {
    for (const BoneTimeline& t : timelines) {
        // `poses` is sized by the caller, so a bone index outside it is skipped.
        if (t.bone < 0 || static_cast<size_t>(t.bone) >= poses.size()) continue;
        BonePose& p = poses[t.bone];
        if (!t.rotate.empty()) p.rotate = Sample(t.rotate, time);
        if (!t.translate.empty()) p.translate = Sample(t.translate, time);
        if (!t.scale.empty()) p.scale = Sample(t.scale, time);
        if (!t.show.empty()) p.show = Sample(t.show, time);
    }
}

void BoneTransforms(const Rig& rig, const std::vector<BonePose>& poses, std::vector<Affine>& world,
                    std::vector<bool>& shown) {
    world.assign(rig.bones.size(), Affine{});
    shown.assign(rig.bones.size(), true);
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        const RigBone& b = rig.bones[i];
        // `poses` may be shorter than the bone list; the bones past its end take a default pose.
        BonePose p = i < poses.size() ? poses[i] : BonePose{};
        // The picture's y points down: counter-clockwise turns and upward moves flip sign.
        float deg = b.rotate + p.rotate, rad = -deg * kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
        // Translations of bone and pose add up before the flip: 2 and 3 upwards give a y of -5 in
        // the picture.
        Vec2 move{b.translate.x + p.translate.x, -(b.translate.y + p.translate.y)};
        // Read from right to left: the pivot goes to the origin, the bone is scaled, then turned,
        // then put back at its pivot plus the move. Scaling before turning keeps the stretch along
        // the bone's own axes, and without the two pivot steps it would turn about the picture's
        // origin.
        Affine local = Translate(b.pivot + move) * Affine{c, s, -s, c, 0, 0} *
                       Affine{b.scale.x * p.scale.x, 0, 0, b.scale.y * p.scale.y, 0, 0} * Translate(b.pivot * -1.f);
        // The parent's transform is applied after the local one, so a child follows its parent's
        // turns, moves and scaling. world[b.parent] must be final by now, which the bone order
        // ensures.
        world[i] = b.parent >= 0 ? world[b.parent] * local : local;
        // Hiding a bone hides all its descendants, whatever their own `show` says.
        shown[i] = p.show && (b.parent < 0 || shown[b.parent]);
    }
}

}  // namespace tt
