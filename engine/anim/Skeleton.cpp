/*
 * Turns the "skeletons" section of a content bank into checked skeleton data, works out procedural
 * motion for a given time, and plays animations on numbered tracks. Parsing collects errors in a
 * shared list and yields no data for a skeleton whose reader noted one. Playback goes through
 * AnimationState: Update advances each track, which queues events, and drain then calls the
 * handlers. Handlers may change the tracks, so a replaced entry is only marked and put aside, and
 * its memory is released at the start of a later Update. The picture table has its own mutex.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace tt {

// ---- data

const SkeletonAnimationData* SkeletonData::FindAnimation(const std::string& n) const {
    // The returned pointer leads into the animations vector, and track entries keep it, so the
    // vector must not change while anything plays from it.
    for (auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

bool SkeletonData::HasEvents() const {
    return std::any_of(animations.begin(), animations.end(), [](auto& a) { return !a.events.empty(); });
}

std::vector<std::string> SkeletonData::AnimationNames() const {
    std::vector<std::string> out;
    for (auto& a : animations) out.push_back(a.name);
    return out;
}

namespace {

// The index of a name here is cast straight to SkeletonMotion, so the order must match the enum:
// "hop" at index 3 becomes the value 3.
constexpr const char* kMotionNames[] = {"none", "idle", "bob", "hop", "sway", "spin",
                                        "squash", "wave", "dance", "pulse", "shake"};

// Collects errors rather than stopping at the first: each one is prefixed with `where` and clears
// `ok`, and the caller decides when to give up. It keeps a reference to the error list, so the
// list must outlive it.
struct Reader {
    std::string where;
    std::vector<std::string>& errors;
    bool ok = true;
    void error(const std::string& field, const std::string& msg) {
        errors.push_back(where + ": " + field + ": " + msg);
        ok = false;
    }
    // The caller must have checked that `obj` is an object. An unknown key counts as an error, so
    // a misspelt optional field is reported instead of quietly leaving its default.
    void checkKeys(const Value& obj, const std::string& field, std::initializer_list<std::string_view> known) {
        for (auto& [k, _] : obj.asObject())
            if (std::find(known.begin(), known.end(), k) == known.end()) error(field + "." + k, "unknown field");
    }
    // A missing key is no error and leaves `out` at its default; a wrong type is reported and
    // leaves it too. For an integer T the cast drops the fraction, so 2.7 is read as 2.
    template <class T> void number(const Value& obj, const char* key, const std::string& field, T& out) {
        const Value* v = obj.find(key);
        if (!v) return;
        if (!v->isNumber()) return error(field + "." + key, "expected a number, found " + ToJson(*v));
        out = static_cast<T>(v->asNumber());
    }
    void string(const Value& obj, const char* key, const std::string& field, std::string& out) {
        const Value* v = obj.find(key);
        if (!v) return;
        if (!v->isString()) return error(field + "." + key, "expected a string, found " + ToJson(*v));
        out = v->asString();
    }
};

// Needs a.duration to be read already, since event times are checked against it. A faulty event
// may still be added, but its error clears r.ok and the whole skeleton is then refused.
void ReadEvents(Reader& r, const Value& v, const std::string& field, SkeletonAnimationData& a) {
    if (!v.isArray()) return r.error(field, "expected a list of {\"time\", \"name\"}");
    for (size_t i = 0; i < v.size(); ++i) {
        const Value& e = v[i];
        std::string ef = field + "[" + std::to_string(i) + "]";
        if (!e.isObject()) {
            r.error(ef, "expected {\"time\", \"name\"}, found " + ToJson(e));
            continue;
        }
        r.checkKeys(e, ef, {"time", "name", "int", "float", "string"});
        SkeletonEventData d;
        r.string(e, "name", ef, d.name);
        if (d.name.empty()) r.error(ef + ".name", "an event needs a name");
        r.number(e, "time", ef, d.time);
        r.number(e, "int", ef, d.intValue);
        r.number(e, "float", ef, d.floatValue);
        r.string(e, "string", ef, d.stringValue);
        if (d.time < 0 || d.time > a.duration)
            r.error(ef + ".time", "outside the animation (0 to " + std::to_string(a.duration) + " s)");
        a.events.push_back(std::move(d));
    }
    // Stable, so events with equal times keep their order in the list. queueEvents walks the
    // events in this order, which makes it the order in which handlers hear them.
    std::stable_sort(a.events.begin(), a.events.end(), [](auto& x, auto& y) { return x.time < y.time; });
}

// Built on first use, so it exists whenever the first caller needs it, even during static
// initialisation.
AssetStore<SkeletonData>& store() {
    static AssetStore<SkeletonData> s;
    return s;
}

// Rig name -> its picture and part ids, as the banks were loaded (before the rigs are parsed).
std::mutex& picturesMutex() {
    static std::mutex m;
    return m;
}
// Callers hold picturesMutex for as long as they use the returned map.
std::map<std::string, SvgDocument::RigPicture>& rigPictures() {
    static std::map<std::string, SvgDocument::RigPicture> m;
    return m;
}

}  // namespace

// Reads on after a faulty animation so that one run reports as many errors as it can, then returns
// nullopt if the reader noted any. The rig comes first because the animations' default motion and
// their bone timelines depend on it.
std::optional<SkeletonData> ParseSkeletonData(const std::string& name, const Value& v, const std::string& where,
                                              std::vector<std::string>& errors, const std::string& contentDir) {
    Reader r{where, errors};
    if (!v.isObject()) {
        errors.push_back(where + ": expected an object with \"animations\"");
        return std::nullopt;
    }
    r.checkKeys(v, "skeleton", {"animations", "sprite", "svg", "origin", "bones"});
    SkeletonData d;
    d.name = name;
    r.string(v, "sprite", "skeleton", d.sprite);
    // Either field alone marks the entry as a rig, and then both are required. A failed rig
    // returns at once, as bone timelines could not be checked without its bones.
    if (v.find("svg") || v.find("bones")) {
        if (!v.find("svg")) r.error("skeleton.svg", "a rig needs its picture");
        else if (!v.find("bones")) r.error("skeleton.bones", "a rig needs its bones");
        else if (!d.sprite.empty()) r.error("skeleton.sprite", "a rig is drawn from its parts, not a sprite");
        else if (!(d.rig = ParseRig(v, where, contentDir, errors))) r.ok = false;
        if (!r.ok) return std::nullopt;
    }
    const Value* anims = v.find("animations");
    if (!anims || !anims->isArray()) {
        errors.push_back(where + ": animations: expected a list of animations");
        return std::nullopt;
    }
    for (size_t i = 0; i < anims->size(); ++i) {
        const Value& a = (*anims)[i];
        std::string field = "animations[" + std::to_string(i) + "]";
        if (!a.isObject()) {
            r.error(field, "expected an object, found " + ToJson(a));
            continue;
        }
        r.checkKeys(a, field, {"name", "duration", "motion", "amount", "cycles", "events", "bones"});
        SkeletonAnimationData anim;
        r.string(a, "name", field, anim.name);
        if (anim.name.empty()) {
            r.error(field + ".name", "an animation needs a name");
            continue;
        }
        // Later messages carry the name as well as the index, such as "animations[0]
        // (idle).duration".
        field += " (" + anim.name + ")";
        // FindAnimation returns the first match, so a second animation of the same name could
        // never be reached by name.
        if (d.FindAnimation(anim.name)) r.error(field + ".name", "a second animation of that name");
        // Without a "motion" field a rig stays still apart from its keyframes, while a skeleton
        // without a rig gets the idle motion. This must come before the field is read, which
        // overrides it.
        anim.motion = d.rig ? SkeletonMotion::None : SkeletonMotion::Idle;
        r.number(a, "duration", field, anim.duration);
        if (anim.duration < 0) r.error(field + ".duration", "must not be negative");
        // A value that is not a string takes the same path as an unknown name: the search result
        // is the end of the table, and the error lists the names allowed.
        if (const Value* m = a.find("motion")) {
            auto* it = m->isString() ? std::find_if(std::begin(kMotionNames), std::end(kMotionNames),
                                                    [&](const char* n) { return m->asString() == n; })
                                     : std::end(kMotionNames);
            if (it == std::end(kMotionNames)) {
                std::string all;
                for (auto* n : kMotionNames) all += std::string(all.empty() ? "" : ", ") + n;
                r.error(field + ".motion", "unknown motion " + ToJson(*m) + " (one of: " + all + ")");
            } else {
                anim.motion = static_cast<SkeletonMotion>(it - std::begin(kMotionNames));
            }
        }
        r.number(a, "amount", field, anim.amount);
        r.number(a, "cycles", field, anim.cycles);
        if (const Value* ev = a.find("events")) ReadEvents(r, *ev, field + ".events", anim);
        if (const Value* b = a.find("bones")) {
            // ParseBoneTimelines returns nothing, so a grown error list is the sign that it
            // failed.
            size_t before = errors.size();
            if (d.rig) ParseBoneTimelines(*b, *d.rig, where + ": " + field, anim.bones, errors);
            else r.error(field + ".bones", "only a rig (\"svg\" and \"bones\") has bones");
            if (errors.size() != before) r.ok = false;
        }
        d.animations.push_back(std::move(anim));
    }
    if (!r.ok) return std::nullopt;
    // Must follow the loop, as it samples the finished animations.
    MeasureLargestScales(d);
    return d;
}

// Poses the rig at rest and at sampled times of each animation, and keeps the largest scale seen
// per part. It starts from zero, so calling it again replaces the old result.
void MeasureLargestScales(SkeletonData& d) {
    if (!d.rig) return;
    Rig& rig = *d.rig;
    std::vector<Affine> world;
    std::vector<bool> shown;
    auto measure = [&](const std::vector<BonePose>& poses, Vec2 motion) {
        BoneTransforms(rig, poses, world, shown);
        // The motion scales the whole figure, and a turned bone's axes need not line up with it.
        // Its larger factor is therefore applied both ways, and a factor below 1 counts as 1.
        float m = std::max({std::fabs(motion.x), std::fabs(motion.y), 1.f});
        for (RigPart& part : rig.parts) {
            const Affine& w = world[part.bone];
            // The length of the transformed x axis, which a rotation does not change. Dividing the
            // area factor (the determinant) by it gives the extent at right angles: a scale of 2
            // by 3 has determinant 6, so across is 2 and along is 3, turned or not. A bone
            // squashed to zero width gives 0 and avoids the division.
            float across = std::sqrt(w.a * w.a + w.b * w.b);
            float along = across > 0 ? std::fabs(w.a * w.d - w.b * w.c) / across : 0;
            part.largestScale = {std::max(part.largestScale.x, across * m), std::max(part.largestScale.y, along * m)};
        }
    };
    for (RigPart& part : rig.parts) part.largestScale = {0, 0};
    measure(RestPoses(rig), {1, 1});
    for (const SkeletonAnimationData& anim : d.animations) {
        std::vector<float> times;
        // Samples every 1/60 s, since key times alone would not show what an ease does between
        // them. The last sample is clamped to the end: 0.26 s gives 16 steps, and 16/60 = 0.267
        // becomes 0.26.
        int steps = static_cast<int>(std::ceil(std::max(anim.duration, 0.f) * 60));
        for (int i = 0; i <= steps; ++i) times.push_back(std::min(i / 60.f, anim.duration));
        for (const BoneTimeline& t : anim.bones) {
            // A key may fall between two samples, and a peak there would be missed, so the exact
            // key times are added. "show" keys are left out because visibility does not change the
            // scale.
            for (const auto& k : t.rotate.keys) times.push_back(k.time);
            for (const auto& k : t.translate.keys) times.push_back(k.time);
            for (const auto& k : t.scale.keys) times.push_back(k.time);
        }
        for (float t : times) {
            std::vector<BonePose> poses = RestPoses(rig);
            ApplyTimelines(anim.bones, t, poses);
            measure(poses, EvaluateMotion(anim, t).scale);
        }
    }
}

const SkeletonData* Skeletons::Find(const std::string& name) { return store().Find(name); }

const SkeletonData* Skeletons::Add(SkeletonData d) { return store().Add(std::move(d)); }

void Skeletons::LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors) {
    // Pictures are relative to the content folder, the parent of the bank's folder.
    // A rig reads its picture: it is parsed when first found.
    std::string contentDir = std::filesystem::path(file).parent_path().parent_path().string();
    if (section.isObject()) {
        // Held for this block only, and released before the store does its own loading.
        std::lock_guard lock(picturesMutex());
        for (auto& [name, v] : section.asObject()) {
            const Value* svg = v.isObject() ? v.find("svg") : nullptr;
            if (!svg || !svg->isString()) continue;
            SvgDocument::RigPicture& r = rigPictures()[name];  // named as ParseRig names it
            r.path = RigPicturePath(contentDir, svg->asString());
            // The entry may be left from an earlier load of the same name; without clearing, its
            // parts would be listed twice.
            r.parts.clear();
            const Value* bones = v.find("bones");
            for (size_t b = 0; bones && b < bones->size(); ++b) {
                const Value* parts = (*bones)[b].isObject() ? (*bones)[b].find("parts") : nullptr;
                for (size_t k = 0; parts && k < parts->size(); ++k)
                    if ((*parts)[k].isString()) r.parts.push_back((*parts)[k].asString());
            }
        }
    }
    // The parser captures contentDir by value because a rig is parsed when first found, which can
    // be after this function has returned. The last function picks out the entries with an "svg".
    store().LoadSection(
        section, file, "skeletons", errors,
        [contentDir](const std::string& name, const Value& v, const std::string& where, std::vector<std::string>& e) {
            return ParseSkeletonData(name, v, where, e, contentDir);
        },
        [](const Value& v) { return v.isObject() && v.find("svg"); });
}

void Skeletons::Complete(std::vector<std::string>& errors) { store().Complete(errors); }

void Skeletons::Clear() {
    store().Clear();
    std::lock_guard lock(picturesMutex());
    rigPictures().clear();
}

// Answers from the table filled by LoadSection, without parsing the rig. It returns a copy made
// under the lock, so a later Clear or reload does not affect the caller. A skeleton with no "svg"
// string gives nullopt.
std::optional<SvgDocument::RigPicture> Skeletons::RigPictureOf(const std::string& name) {
    std::lock_guard lock(picturesMutex());
    auto it = rigPictures().find(name);
    if (it == rigPictures().end()) return std::nullopt;
    return it->second;
}

TT_ASSET_BANK("skeletons", Skeletons::LoadSection, Skeletons::Clear, Skeletons::Complete);

// ---- motion

SkeletonPose EvaluateMotion(const SkeletonAnimationData& anim, float time) {
    SkeletonPose pose;
    // Also keeps a zero duration away from the division below.
    if (anim.motion == SkeletonMotion::None || anim.duration <= 0) return pose;
    constexpr float kPi = 3.14159265358979323846f;
    // Without a cycle count one cycle lasts about 0.8 s, rounded to whole cycles and at least one:
    // 2.4 s gives 3, and 0.3 s gives 1. Whole counts matter for a one-shot, since 1.5 cycles would
    // end half way through one.
    float cycles = anim.cycles > 0 ? anim.cycles : std::max(1.f, std::round(anim.duration / 0.8f));
    // The phase within the current cycle, from 0 up to 1: 1 s into a 2.4 s animation of 3 cycles
    // gives 1.25, so p is 0.25.
    float p = time / anim.duration * cycles;
    p -= std::floor(p);  // the end of a one-shot is the start of a cycle: the rest pose
    float u = 2 * kPi * p, s = std::sin(u), a = anim.amount;
    float swell = 0.5f - 0.5f * std::cos(u);  // 0 at rest, 1 half way
    switch (anim.motion) {
        case SkeletonMotion::None: break;
        case SkeletonMotion::Idle:
            // With an amount of 1 the figure is 0.985 wide and 1.03 tall at mid-cycle, and back to
            // 1 by 1 at the end of the cycle.
            pose.scale = {1 - 0.015f * a * swell, 1 + 0.03f * a * swell};
            break;
        case SkeletonMotion::Bob:
            pose.offset.y = 0.04f * a * s;
            break;
        case SkeletonMotion::Hop: {
            // Half a sine wave, so it rises from 0 to 1 and returns without going below the
            // ground; `s` would dip under it in the second half.
            float h = std::sin(kPi * p);  // one hop per cycle
            pose.offset.y = 0.2f * a * h;
            pose.scale = {1 - 0.03f * a * h, 1 + 0.05f * a * h};
            break;
        }
        case SkeletonMotion::Sway:
            pose.rotation = 7 * a * s;
            pose.offset.x = 0.02f * a * s;
            break;
        case SkeletonMotion::Spin:
            // The amount gives only the direction here, not the speed or the angle: each cycle is
            // one full turn, and a negative amount reverses it.
            pose.rotation = -360 * p * (a < 0 ? -1.f : 1.f);
            break;
        case SkeletonMotion::Squash:
            pose.scale = {1 + 0.1f * a * s, 1 - 0.1f * a * s};
            break;
        case SkeletonMotion::Wave:
            pose.rotation = 9 * a * std::sin(2 * u);
            pose.offset.y = 0.015f * a * std::abs(std::sin(2 * u));
            break;
        case SkeletonMotion::Dance:
            pose.rotation = 8 * a * s;
            pose.offset = {0.03f * a * s, 0.06f * a * std::abs(s)};
            break;
        case SkeletonMotion::Pulse:
            pose.scale = {1 + 0.08f * a * swell, 1 + 0.08f * a * swell};
            break;
        case SkeletonMotion::Shake:
            pose.offset.x = 0.03f * a * std::sin(3 * u);
            pose.rotation = 3 * a * std::sin(3 * u);
            break;
    }
    return pose;
}

// ---- handlers

void ReportHandlerFailure(const char* what) { Log::error("animation callback failed: ", what); }

// ---- track entries

float TrackEntry::animationTime() const {
    // A loop wraps, so 5 s into a 2 s animation is 1 s; a one-shot stays on its last frame.
    float d = animation_->duration;
    if (d <= 0) return 0;
    if (loop) return std::fmod(time_, d);
    return std::min(time_, d);
}

// ---- animation state

AnimationState::~AnimationState() {
    // No callbacks from here: whoever listened is going away with us.
    queue_.clear();
}

void AnimationState::setData(const SkeletonData* data) {
    if (data == data_) return;
    // Entries point at animations inside the old data, so the tracks are emptied before it is
    // swapped.
    ClearTracks();
    data_ = data;
}

// The entry is owned through a unique_ptr, so its address stays the same when owned_ grows. It
// keeps the address of `anim`, so the skeleton data must outlive it.
TrackEntry* AnimationState::make(int track, const SkeletonAnimationData& anim, bool loop) {
    owned_.push_back(std::make_unique<TrackEntry>());
    TrackEntry* e = owned_.back().get();
    e->animation_ = &anim;
    e->track_ = track;
    e->loop = loop;
    return e;
}

// Replaces whatever the track plays and drops what was queued behind it. Handlers hear Interrupt
// and End for the old entry, then Start for the new one. A wrong name or a negative track is
// logged and leaves the track as it was.
TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
    if (!anim || track < 0) {
        Log::error(owner.empty() ? std::string() : owner + ": ", "skeleton \"", data_ ? data_->name : "(none)",
                   "\" has no animation \"", name, "\"", track < 0 ? " (negative track)" : "");
        return nullptr;
    }
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1, nullptr);
    if (TrackEntry* cur = tracks_[track]) {
        for (TrackEntry* q = cur->next_; q; q = q->next_) {  // queued ones never started
            q->ended_ = true;
            retired_.push_back(q);
        }
        cur->next_ = nullptr;
        retire(cur, true);
    }
    TrackEntry* e = make(track, *anim, loop);
    setCurrent(track, e);
    // Start handlers may run in here and replace the new entry at once, so the one returned can
    // already have ended. It is still allocated, as retired entries are freed by Update.
    drain();
    return e;
}

// Appends to the end of the track's chain. On an empty track it starts at once and the delay is
// not used.
TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    TrackEntry* last = track >= 0 && static_cast<size_t>(track) < tracks_.size() ? tracks_[track] : nullptr;
    if (!last) return SetAnimation(track, name, loop);
    const SkeletonAnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
    if (!anim) {
        Log::error(owner.empty() ? std::string() : owner + ": ", "skeleton \"", data_ ? data_->name : "(none)",
                   "\" has no animation \"", name, "\"");
        return nullptr;
    }
    while (last->next_) last = last->next_;
    TrackEntry* e = make(track, *anim, loop);
    // The delay is counted on the previous entry's own clock. A positive one is used as given;
    // otherwise it is counted back from that entry's end: after a 2 s entry, 0 starts at 2 s and
    // -0.5 at 1.5 s.
    e->delay_ = delay > 0 ? delay : std::max(0.f, last->duration() + delay);
    last->next_ = e;
    return e;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    TrackEntry* cur = tracks_[track];
    if (!cur) return;
    // Queued entries never sent Start, so they are put aside without an End.
    for (TrackEntry* q = cur->next_; q; q = q->next_) {
        q->ended_ = true;
        retired_.push_back(q);
    }
    cur->next_ = nullptr;
    // Emptied before the drain, so that a handler finds the track free and may start something on
    // it.
    tracks_[track] = nullptr;
    retire(cur, false);
    drain();
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[track];
}

void AnimationState::setCurrent(int track, TrackEntry* e) {
    tracks_[track] = e;
    queue(Kind::Start, e);
}

// The entry stays allocated, because the queued callbacks and the code in advance still use it;
// freeRetired releases it later. Interrupt is sent only when another animation cut it off, not
// when a queued one takes over.
void AnimationState::retire(TrackEntry* e, bool interrupted) {
    e->ended_ = true;
    if (interrupted) queue(Kind::Interrupt, e);
    queue(Kind::End, e);
    retired_.push_back(e);
}

void AnimationState::queue(Kind k, TrackEntry* e, SkeletonEvent ev) {
    queue_.push_back({k, Ref<TrackEntry>(e), std::move(ev)});
}

void AnimationState::drain() {
    if (draining_) return;  // the running drain picks up what handlers queue
    draining_ = true;
    // Goes by index and rereads the size, because a handler can append to queue_ and move its
    // storage. What it appends is delivered in this same loop, after what was queued before.
    for (size_t i = 0; i < queue_.size(); ++i) {
        Queued q = queue_[i];  // copied: handlers may queue more
        TrackEntry* e = q.entry.get();
        if (!e) continue;
        switch (q.kind) {
            case Kind::Start: e->Start.Invoke(e); Start.Invoke(e); break;
            case Kind::Interrupt: e->Interrupt.Invoke(e); Interrupt.Invoke(e); break;
            case Kind::End: e->End.Invoke(e); End.Invoke(e); break;
            case Kind::Complete: e->Complete.Invoke(e); Complete.Invoke(e); break;
            case Kind::Event: e->Event.Invoke(e, q.event); Event.Invoke(e, q.event); break;
        }
    }
    queue_.clear();
    draining_ = false;
}

// Called at the start of Update, before the tracks move. An entry retired by a handler during an
// Update therefore stays valid until that Update is over.
void AnimationState::freeRetired() {
    if (retired_.empty()) return;
    auto retired = std::move(retired_);
    retired_.clear();
    std::erase_if(owned_, [&](const std::unique_ptr<TrackEntry>& p) {
        return std::find(retired.begin(), retired.end(), p.get()) != retired.end();
    });
}

void AnimationState::Update(float delta) {
    if (updating_) return;  // a handler stepping its own state again would run time twice
    updating_ = true;
    freeRetired();
    float d = delta * timeScale;
    // The size is reread each time round, so a handler that opens a higher track has it advanced
    // in this same pass.
    for (size_t i = 0; i < tracks_.size(); ++i) advance(static_cast<int>(i), d);
    drain();
    updating_ = false;
}

void AnimationState::queueEvents(TrackEntry* e, float from, float to, bool reachesEnd) {
    // Events in [from, to); one at or past the end fires when the end itself is reached.
    float end = e->duration();
    for (auto& ev : e->animation_->events) {
        // An event placed exactly at the end would never satisfy t < to in the last step, so it
        // waits for reachesEnd. Leaving out `to` itself lets the next step, which starts there,
        // fire that event once.
        float t = std::min(ev.time, end);
        bool due = t < end ? (from <= t && t < to) : reachesEnd;
        if (!due) continue;
        SkeletonEvent out{&ev, ev.name, ev.time, ev.intValue, ev.floatValue, ev.stringValue};
        queue(Kind::Event, e, std::move(out));
    }
}

void AnimationState::advance(int track, float delta) {
    TrackEntry* e = tracks_[track];
    if (!e) return;
    float d = delta * e->timeScale;
    // Written this way round so that a NaN step also stops here. A frozen entry holds back its
    // queued successor too, as the takeover below is not reached.
    if (!(d > 0)) return;  // frozen
    float from = e->time_, to = from + d, dur = e->duration();
    e->time_ = to;
    // Handlers run inside drain and may set or clear this track. After each drain this must be
    // asked before going on, or the old entry would keep sending events or hand over to its
    // successor.
    auto replaced = [&] { return tracks_[track] != e || e->ended_; };
    if (e->loop) {
        if (dur <= 0) {
            queueEvents(e, 0, 0, true);
            queue(Kind::Complete, e);
            drain();
        } else {
            // Each loop's events, then its completion; a handler that replaces the entry ends it.
            long k0 = static_cast<long>(std::floor(from / dur));
            // At most nine loops are worked through in one step, which bounds the callbacks after
            // a long pause; time_ has still moved the full distance.
            long k1 = std::min(static_cast<long>(std::floor(to / dur)), k0 + 8);
            for (long k = k0; k <= k1; ++k) {
                float base = static_cast<float>(k) * dur;
                // Both are times within loop k. With a 2 s loop going from 1.5 to 2.5, loop 0
                // covers 1.5 to 2 and completes, then loop 1 covers 0 to 0.5.
                float a = std::max(from, base) - base, b = std::min(to, base + dur) - base;
                bool ends = base + dur > from && base + dur <= to;
                if (b > a || ends) queueEvents(e, a, ends ? dur : b, ends);
                if (ends) {
                    queue(Kind::Complete, e);
                    drain();
                    if (replaced()) return;
                }
            }
        }
    } else if (from < dur || (dur <= 0 && from <= 0)) {
        queueEvents(e, from, std::min(to, dur), to >= dur);
        if (to >= dur) {
            queue(Kind::Complete, e);
            drain();
            if (replaced()) return;
        }
    }
    drain();
    if (replaced()) return;
    // A queued entry takes over once its delay into this one has passed.
    if (TrackEntry* next = e->next_; next && e->time_ >= next->delay_) {
        e->next_ = nullptr;
        retire(e, false);
        setCurrent(track, next);
        drain();
    }
}

}  // namespace tt
