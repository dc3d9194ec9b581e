#pragma once
// The skeletal animation runtime: skeleton data read from the "skeletons" asset bank and the
// animation state that plays it on tracks.
//
//   {"skeletons": {"Mascot": {
//      "sprite": "mascot_body",
//      "animations": [
//        {"name": "idle", "duration": 2.0, "motion": "bob"},
//        {"name": "hello", "duration": 1.2, "motion": "wave", "amount": 1.5, "cycles": 2,
//         "events": [{"time": 0.5, "name": "voice", "string": "hello", "int": 1, "float": 0.5}]}]}}}
//
// The animation list keeps the file's order (characters address animations by index). Each
// animation has a duration, named events and a procedural motion that makes the drawing act:
// "none", "idle" (breathing), "bob", "hop", "sway", "spin", "squash", "wave", "dance", "pulse",
// "shake"; "amount" scales it (default 1) and "cycles" sets how many times it repeats within the
// duration (default: about one per 0.8 s).
//
// A skeleton with "svg" and "bones" is a rig (Rig.h): its animations move bones with keyframes
// ("bones") and the procedural motion defaults to "none". An animation named "blink" is played
// by itself every few seconds on a track of its own (SkeletonPlayer::kBlinkTrack).
//
// Playing: state.SetAnimation(0, "idle", true) replaces what track 0 plays and returns the new
// entry. Callbacks, per entry and state-wide (entry handlers first, each list in the order the
// handlers were added):
//   Start      the entry became current
//   Interrupt  another SetAnimation (or ClearTrack) replaced it
//   End        it is no longer current (replaced or cleared); it never completes afterwards
//   Complete   it reached its end: once for a one-shot entry (which then holds its last pose),
//              at the end of every loop for a looping one
//   Event      a named event of its animation passed (every loop)
// Callbacks are delivered from a queue, so handlers may set animations, clear the track or add and
// remove handlers freely: everything a handler causes is delivered after the handlers of the
// current callback have all run (each list is read as it was when the callback began).
//
// Entries live until the state's next update after they stop being current; keep Ref<TrackEntry>
// across frames, never a raw pointer: it reads null once the entry is gone.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Rig.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/render/Svg.h"

namespace tt {

// ---- data

enum class SkeletonMotion { None, Idle, Bob, Hop, Sway, Spin, Squash, Wave, Dance, Pulse, Shake };

struct SkeletonEventData {
    std::string name;
    float time = 0;  // seconds into the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One event as handlers receive it.
struct SkeletonEvent {
    const SkeletonEventData* data = nullptr;
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 1;
    SkeletonMotion motion = SkeletonMotion::None;
    float amount = 1;
    float cycles = 0;  // 0: about one per 0.8 s
    std::vector<SkeletonEventData> events;  // sorted by time
    std::vector<BoneTimeline> bones;        // rigs only
};

struct SkeletonData {
    std::string name;
    std::vector<SkeletonAnimationData> animations;  // file order
    std::string sprite;  // the drawing's sprite name ("" draws nothing of its own)
    std::optional<Rig> rig;  // a rigged character drawn from its parts instead

    const SkeletonAnimationData* FindAnimation(const std::string& n) const;
    bool HasAnimation(const std::string& n) const { return FindAnimation(n) != nullptr; }
    bool HasEvents() const;  // any animation has events
    std::vector<std::string> AnimationNames() const;
};

// Sets each rig part's largestScale from the skeleton's animations, sampled at 60 Hz and at
// their keys (each animation on its own: a track played over another adds nothing that grows).
void MeasureLargestScales(SkeletonData& d);

// `contentDir` resolves a rig's picture.
std::optional<SkeletonData> ParseSkeletonData(const std::string& name, const Value& v, const std::string& where,
                                              std::vector<std::string>& errors, const std::string& contentDir = "");

class Skeletons {
public:
    static const SkeletonData* Find(const std::string& name);
    static const SkeletonData* Add(SkeletonData d);  // replaces in place
    // Rigs (skeletons with "svg") are parsed when first found; Complete parses the rest now,
    // appending their errors.
    static void LoadSection(const Value& section, const std::string& file, std::vector<std::string>& errors);
    static void Complete(std::vector<std::string>& errors);
    static void Clear();
    // The picture file and part ids of the rig `name`, known before the rig is parsed (so its
    // picture can be read ahead); nullopt for a skeleton that is no rig, or no skeleton.
    static std::optional<SvgDocument::RigPicture> RigPictureOf(const std::string& name);
};

template <class T> struct AssetTraits;
template <> struct AssetTraits<SkeletonData> {
    static constexpr const char* kind = "skeleton";
    static const SkeletonData* Find(const std::string& name) { return Skeletons::Find(name); }
    static std::string Name(const SkeletonData* d) { return d ? d->name : std::string(); }
};

// ---- procedural motion: the drawing's offset, rotation and scale at a point of an animation

struct SkeletonPose {
    Vec2 offset;         // in units of the drawing's height
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};
};
// `time` in seconds into the animation.
SkeletonPose EvaluateMotion(const SkeletonAnimationData& anim, float time);

// ---- handlers

// A list of callbacks, called in the order added. A handler added with an owner and a name can be
// removed by them (the most recent such handler goes first), so a handler can take itself off and
// put itself back on without ever being there twice.
template <class... Args>
class HandlerList {
public:
    using Fn = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Fn fn) { return add(nullptr, {}, std::move(fn)); }
    Id Add(const void* owner, std::string name, Fn fn) { return add(owner, std::move(name), std::move(fn)); }
    bool Remove(Id id) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if ((*it)->id == id) {
                items_.erase(it);
                return true;
            }
        return false;
    }
    bool Remove(const void* owner, const std::string& name) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if ((*it)->owner == owner && (*it)->name == name) {
                items_.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    void RemoveOwner(const void* owner) {
        std::erase_if(items_, [&](const auto& h) { return h->owner == owner; });
    }
    int Count(const void* owner, const std::string& name) const {
        int n = 0;
        for (auto& h : items_) n += h->owner == owner && h->name == name;
        return n;
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }

    // Calls every handler present now; changes made by the handlers apply to later calls.
    // A throwing handler is logged and the others still run.
    void Invoke(Args... args) const {
        auto snapshot = items_;
        for (auto& h : snapshot) callGuarded(h->fn, args...);
    }

private:
    struct Item {
        Id id;
        const void* owner;
        std::string name;
        Fn fn;
    };
    Id add(const void* owner, std::string name, Fn fn) {
        items_.push_back(std::make_shared<Item>(Item{++nextId_, owner, std::move(name), std::move(fn)}));
        return nextId_;
    }
    static void callGuarded(const Fn& fn, Args... args);
    std::vector<std::shared_ptr<Item>> items_;
    Id nextId_ = 0;
};

void ReportHandlerFailure(const char* what);

template <class... Args>
void HandlerList<Args...>::callGuarded(const Fn& fn, Args... args) {
    try {
        fn(args...);
    } catch (const std::exception& e) {
        ReportHandlerFailure(e.what());
    } catch (...) {
        ReportHandlerFailure("unknown exception");
    }
}

// ---- the animation state

class AnimationState;
class TrackEntry;
using TrackHandlers = HandlerList<TrackEntry*>;
using TrackEventHandlers = HandlerList<TrackEntry*, const SkeletonEvent&>;

class TrackEntry : public Object {
public:
    const SkeletonAnimationData* animation() const { return animation_; }
    const std::string& animationName() const { return animation_->name; }
    int trackIndex() const { return track_; }
    bool loop = false;
    float timeScale = 1;
    // Seconds played (scaled); a one-shot entry keeps counting after its end.
    float trackTime() const { return time_; }
    float duration() const { return animation_->duration; }
    // Time within the animation: wrapped for a looping entry, held at the end for a one-shot.
    float animationTime() const;
    bool isComplete() const { return time_ >= animation_->duration; }
    // Still the current (or queued) entry of its track.
    bool alive() const { return !ended_; }

    TrackHandlers Start, Interrupt, End, Complete;
    TrackEventHandlers Event;
    TrackHandlers::Id AddComplete(TrackHandlers::Fn fn) { return Complete.Add(std::move(fn)); }

private:
    friend class AnimationState;
    const SkeletonAnimationData* animation_ = nullptr;
    int track_ = 0;
    float time_ = 0;
    float delay_ = 0;     // queued entries: seconds of the previous entry before this one starts
    bool ended_ = false;
    TrackEntry* next_ = nullptr;  // queued by AddAnimation
};

class AnimationState {
public:
    explicit AnimationState(const SkeletonData* data = nullptr) : data_(data) {}
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData* data() const { return data_; }
    // A new skeleton: every track is cleared first.
    void setData(const SkeletonData* data);
    // For messages: who plays this state ("Canvas/Mascot").
    std::string owner;

    // Replaces the track's entry. Unknown names are logged (skeleton and animation named) and
    // return nullptr, leaving the track as it was.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry: it starts `delay` seconds into that one, or, with
    // delay <= 0, at its end plus delay. On an empty track it starts at once.
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    float timeScale = 1;

    TrackHandlers Start, Interrupt, End, Complete;
    TrackEventHandlers Event;

    // Advances every track by delta x timeScale x the entry's timeScale and delivers callbacks.
    // Nothing moves at a time scale of 0.
    void Update(float delta);

private:
    enum class Kind { Start, Interrupt, End, Complete, Event };
    struct Queued {
        Kind kind;
        Ref<TrackEntry> entry;
        SkeletonEvent event;
    };
    TrackEntry* make(int track, const SkeletonAnimationData& anim, bool loop);
    void setCurrent(int track, TrackEntry* entry);
    void retire(TrackEntry* entry, bool interrupted);
    void queue(Kind k, TrackEntry* e, SkeletonEvent ev = {});
    void drain();
    void advance(int track, float delta);
    void queueEvents(TrackEntry* e, float from, float to, bool reachesEnd);
    void freeRetired();

    const SkeletonData* data_ = nullptr;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> owned_;  // every entry not yet freed
    std::vector<TrackEntry*> retired_;                // no longer current; freed at the next update
    std::vector<Queued> queue_;
    bool draining_ = false;
    bool updating_ = false;
};

}  // namespace tt
