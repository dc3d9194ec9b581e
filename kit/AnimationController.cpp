/*
 * Runs sprite-frame plays as sequences in two slots, loop_ for endless plays and single_ for
 * one-off ones. Both kinds go through Start, which ends the old play of its slot, resets the frame
 * index and launches Loop or Single; these wait, then hand a frame to Show. The slots share
 * Cur_SpriteID and SecsPerFrame, so the latest start sets the pace and the frame index for both.
 * Stopping one slot leaves the other running.
 */
#include "kit/AnimationController.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

namespace {
// Pace of the play begun on activation when set 0 is missing or its SecsPerFrame is not above 0:
// 0.1 there is used as it is, 0 becomes 0.25.
constexpr float kDefaultInterval = 0.25f;
}

void AnimSpriteSet::Reflect(RecordReflector<AnimSpriteSet>& r) {
    r.field("AnimationName", &AnimSpriteSet::AnimationName)
        .field("Anim_Sprites", &AnimSpriteSet::Anim_Sprites)
        .field("SecsPerFrame", &AnimSpriteSet::SecsPerFrame);
}

void AnimationController::OnEnable() {
    Cur_SpriteID = 0;
    objScallingCount = 0;
    ObjPositions = gameObject()->position();
    // Filled only when empty, so a target assigned beforehand is kept.
    if (!AnimatedGameObject) AnimatedGameObject = gameObject();
    // Deactivation ended the plays with their object; their ids are stale now.
    loop_ = single_ = JobId{};
    const AnimSpriteSet* first = Set(0);
    float interval = first && first->SecsPerFrame > 0 ? first->SecsPerFrame : kDefaultInterval;
    PlayAnimation(0, interval);
}

// Null for an id outside the list, negative ones included. The pointer leads into the vector
// itself, so it holds only until AnimationSets is resized.
const AnimSpriteSet* AnimationController::Set(int id) const {
    if (id < 0 || id >= static_cast<int>(AnimationSets.size())) return nullptr;
    return &AnimationSets[static_cast<size_t>(id)];
}

// Without a target, or without a sprite renderer on it, nothing changes. A null sprite is assigned
// like any other.
void AnimationController::Show(const Sprite* sprite) {
    GameObject* target = AnimatedGameObject.get();
    if (!target) return;
    if (auto* renderer = target->GetComponent<SpriteRenderer>()) renderer->sprite = sprite;
}

void AnimationController::PlayAnimation(int ID, float secPerFrame) { Start(loop_, ID, secPerFrame, true); }

void AnimationController::playSingleLoopAnimation(int ID, float secPerFrame) { Start(single_, ID, secPerFrame, false); }

void AnimationController::Start(JobId& play, int ID, float secPerFrame, bool looping) {
    SecsPerFrame = secPerFrame;
    if (play) StopSequence(play);
    // Cleared before the check below, so asking for an unknown or empty set still ends the old
    // play and leaves the slot empty.
    play = JobId{};
    Cur_SpriteID = 0;
    // Loop and Single use Set(ID) without a null check, so only a known set with frames may get
    // past here.
    if (!Set(ID) || Set(ID)->Anim_Sprites.empty()) {
        Log::warn("AnimationController on ", path(), ": no frames in set ", ID);
        return;
    }
    play = StartSequence(looping ? Loop(ID) : Single(ID));
}

Sequence AnimationController::Loop(int id) {
    for (;;) {
        // The wait comes first, so frame 0 appears one interval after the start. SecsPerFrame is
        // read again each round, so a new value counts from the next wait.
        co_await Wait(SecsPerFrame);
        const auto& frames = Set(id)->Anim_Sprites;
        // The other play or an outside write can move the index, so it is checked against this
        // set: 5 in a set of 3 frames becomes 0.
        if (Cur_SpriteID < 0 || Cur_SpriteID >= static_cast<int>(frames.size())) Cur_SpriteID = 0;
        Show(frames[static_cast<size_t>(Cur_SpriteID)]);
        if (++Cur_SpriteID >= static_cast<int>(frames.size())) Cur_SpriteID = 0;
    }
}

Sequence AnimationController::Single(int id) {
    for (;;) {
        co_await Wait(SecsPerFrame);
        const auto& frames = Set(id)->Anim_Sprites;
        if (Cur_SpriteID < 0 || Cur_SpriteID >= static_cast<int>(frames.size())) Cur_SpriteID = 0;
        Show(frames[static_cast<size_t>(Cur_SpriteID)]);
        // With 3 frames the index becomes 1, then 2, and the play goes on; at 3 it falls through
        // to the end.
        if (++Cur_SpriteID < static_cast<int>(frames.size())) continue;
        // The last frame is replaced at once, so it is never seen.
        Cur_SpriteID = 0;
        // The sequence ends by itself here, so its id is dropped and a later stop or start finds
        // nothing to stop.
        single_ = JobId{};
        Show(defaultSprite1);
        co_return;
    }
}

// Shows defaultSprite even when no loop was running. A single play is left alone and draws its
// next frame over it.
void AnimationController::StopAnimation() {
    if (loop_) StopSequence(loop_);
    loop_ = JobId{};
    Show(defaultSprite);
}

void AnimationController::StopAnimation1() {
    if (single_) StopSequence(single_);
    single_ = JobId{};
    Show(defaultSprite1);
}

void AnimationController::Reflect(Reflector<AnimationController>& r) {
    r.field("AnimatedGameObject", &AnimationController::AnimatedGameObject)
        .field("AnimationSets", &AnimationController::AnimationSets)
        .field("defaultSprite", &AnimationController::defaultSprite)
        .field("defaultSprite1", &AnimationController::defaultSprite1)
        .field("Cur_SpriteID", &AnimationController::Cur_SpriteID)
        .field("SecsPerFrame", &AnimationController::SecsPerFrame)
        .field("ObjPositions", &AnimationController::ObjPositions)
        .field("isCollided", &AnimationController::isCollided)
        .field("isDragging", &AnimationController::isDragging)
        .field("isObjGetScalling", &AnimationController::isObjGetScalling)
        .field("isFishGaught", &AnimationController::isFishGaught)
        .field("objScallingCount", &AnimationController::objScallingCount)
        .op("PlayAnimation", &AnimationController::PlayAnimation)
        .op("playSingleLoopAnimation", &AnimationController::playSingleLoopAnimation)
        .op("StopAnimation", &AnimationController::StopAnimation)
        .op("StopAnimation1", &AnimationController::StopAnimation1);
}

TT_COMPONENT(AnimationController);

}  // namespace tt
