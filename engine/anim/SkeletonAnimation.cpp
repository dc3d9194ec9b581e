/*
 * Advances skeletal characters once per animation phase and turns their current pose into draw
 * items for the world or a UI canvas. Enabled players sit in a list kept by a world module, which
 * steps them; a step runs the animation state first, then stores the motion of track 0 and, for
 * rigs, the bone transforms. Drawing is const and reads only those stored results, so it shows the
 * pose of the last step. Access to the animation state goes through a lazy getter that rebinds the
 * skeleton data and puts the starting animation on at first use.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace tt {

namespace {

class SkeletonModule : public Subsystem {
public:
    LiveList<Component> skeletons;
    void Run(Phase phase, float dt) override {
        if (phase != Phase::Animate) return;
        skeletons.ForEach([dt](Component& c) {
            // The list holds Component pointers and SkeletonPlayer is not a Component, so a cast
            // across the two bases is needed to reach Step.
            if (auto* p = ComponentCast<SkeletonPlayer>(&c)) p->Step(dt);
        });
    }
    void OnReset() override { skeletons.Clear(); }
};

TT_ENGINE_MODULE("skeletons", SkeletonModule);

// Null when no world exists, which turns joining and leaving into no-ops.
SkeletonModule* module() { return World::exists() ? World::current().module<SkeletonModule>() : nullptr; }

Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }

// The player's fields as fields of the component C (the member pointers are the base's).
template <class C> void ReflectPlayer(Reflector<C>& r) {
    // &SkeletonPlayer::x is a pointer to a member of the base; the cast makes it a member of C,
    // matching the Reflector<C>. Two pairs of names share storage: AnimationName with
    // startingAnimation, and loop with startingLoop.
    r.field("skeletonData", static_cast<const SkeletonData* C::*>(&SkeletonPlayer::skeletonData))
        .field("AnimationName", static_cast<std::string C::*>(&SkeletonPlayer::AnimationName))
        .field("startingAnimation", static_cast<std::string C::*>(&SkeletonPlayer::AnimationName))
        .field("loop", static_cast<bool C::*>(&SkeletonPlayer::loop))
        .field("startingLoop", static_cast<bool C::*>(&SkeletonPlayer::loop))
        .field("timeScale", static_cast<float C::*>(&SkeletonPlayer::timeScale))
        .op("Initialize", static_cast<void (C::*)()>(&SkeletonPlayer::Initialize));
}

}  // namespace

void SkeletonAnimation::Reflect(Reflector<SkeletonAnimation>& r) {
    ReflectPlayer(r);
    r.field("color", &SkeletonAnimation::color)
        .field("sortingLayerName", &SkeletonAnimation::sortingLayerName)
        .field("sortingOrder", &SkeletonAnimation::sortingOrder)
        .field("flipX", &SkeletonAnimation::flipX);
}

void SkeletonGraphic::Reflect(Reflector<SkeletonGraphic>& r) {
    r.base<Graphic>();
    ReflectPlayer(r);
    r.field("centred", &SkeletonGraphic::centred);
}

TT_COMPONENT(SkeletonAnimation);

void SkeletonAnimation::CollectDraw(DrawSink& sink) const {
    if (skeletonData && skeletonData->rig && sink.camera()) {
        const GameObject& go = *gameObject();
        Rect box = RigWorldBox();
        std::vector<DrawItem> items;
        // The matrix goes in without the motion, because AppendRigParts applies RenderTransform
        // itself.
        AppendRigParts(sink.worldToScreen() * go.worldMatrix(), box, sink.screenHeight(), color, items);
        DrawKey key{DrawBand::World, SortingLayerIndex(sortingLayerName), sortingOrder, go.position().z};
        for (auto& item : items) {
            item.flipX = item.flipX != flipX;
            item.clip = sink.viewportClip();
            sink.Add(key, std::move(item));
        }
        return;
    }
    const Sprite* sp = sprite();
    if (!sp || !sink.camera()) return;
    Vec2 size = sp->worldSize();
    // Places the pivot on the object's origin: a 2 x 3 sprite with pivot (0.5, 0) gets the rect
    // (-1, 0, 2, 3). RenderTransform builds the same rect from size and pivot, so motion and quad
    // agree.
    Rect r{-sp->pivot.x * size.x, -sp->pivot.y * size.y, size.x, size.y};
    const GameObject& go = *gameObject();
    DrawItem item;
    item.sprite = sp;
    item.tint = color;
    PlaceQuad(sink.worldToScreen() * go.worldMatrix() * RenderTransform({r.w, r.h}, sp->pivot), r, sink.screenHeight(), item);
    item.flipX = flipX;
    item.clip = sink.viewportClip();
    sink.Add({DrawBand::World, SortingLayerIndex(sortingLayerName), sortingOrder, go.position().z}, std::move(item));
}
TT_COMPONENT(SkeletonGraphic);

// ---- player

void SkeletonPlayer::bind() {
    // Taken once, while still empty, so a later change of path does not alter the name or the
    // blink rhythm hashed from it.
    if (state_.owner.empty() && self().gameObject()) state_.owner = self().path();
    state_.setData(skeletonData);
}

AnimationState& SkeletonPlayer::state() {
    bind();
    // Runs once only: after a later change of skeletonData the starting animation does not go on
    // by itself; that takes a call to Initialize.
    if (!initialized_) {
        // First use, by the component when its object first becomes active or by a neighbour
        // reaching for it earlier: the starting animation goes on now.
        Initialize();
    }
    return state_;
}

void SkeletonPlayer::Initialize() {
    // Set before SetAnimation, so that a call to state() made while it runs does not enter
    // Initialize again.
    initialized_ = true;
    bind();
    if (!AnimationName.empty() && skeletonData) state_.SetAnimation(0, AnimationName, loop);
    else state_.ClearTrack(0);
}

std::string SkeletonPlayer::CurrentAnimationName() {
    TrackEntry* e = state().GetCurrent(0);
    return e ? e->animationName() : std::string();
}

const Sprite* SkeletonPlayer::sprite() const {
    if (!skeletonData || skeletonData->sprite.empty()) return nullptr;
    return SpriteRegistry::global().Find(skeletonData->sprite);
}

void SkeletonPlayer::joinModule() {
    if (auto* m = module()) m->skeletons.Add(&self());
}

void SkeletonPlayer::leaveModule() {
    if (auto* m = module()) m->skeletons.Remove(&self());
}

void SkeletonPlayer::Step(float dt) {
    AnimationState& s = state();
    s.Update(dt * timeScale);
    SkeletonPose pose;
    // Read after Update, whose callbacks may have replaced the entry. With track 0 empty the
    // default pose stays: no offset, no rotation, scale 1.
    if (TrackEntry* e = s.GetCurrent(0)) pose = EvaluateMotion(*e->animation(), e->animationTime());
    renderOffset = pose.offset;
    renderRotation = pose.rotation;
    renderScale = pose.scale;
    if (skeletonData && skeletonData->rig) stepRig(dt * timeScale);
}

void SkeletonPlayer::stepRig(float dt) {
    const Rig& rig = *skeletonData->rig;
    // Blinks come at uneven gaps, different for each character but the same on every run.
    if (skeletonData->HasAnimation("blink") && dt > 0) {
        static constexpr float kGaps[] = {3.1f, 4.4f, 2.6f, 3.7f, 5.0f, 2.9f, 4.1f};
        constexpr int kCount = sizeof kGaps / sizeof kGaps[0];
        // Negative only before the first blink is scheduled, since each later gap is positive.
        // Starting at half a gap, an index of 2 gives the first blink after 1.3 s and the next one
        // 3.7 s later.
        if (nextBlink_ < 0) {
            blinks_ = static_cast<int>(std::hash<std::string>{}(state_.owner) % kCount);
            nextBlink_ = kGaps[blinks_] / 2;
        }
        nextBlink_ -= dt;
        if (nextBlink_ <= 0) {
            state_.SetAnimation(kBlinkTrack, "blink", false);
            nextBlink_ = kGaps[++blinks_ % kCount];
        }
    }
    // Starts from the rest pose every frame, so timelines never build up from one frame to the
    // next; tracks are then applied in ascending order, the blink track after track 0.
    bonePoses_ = RestPoses(rig);
    for (int t = 0; t < state_.trackCount(); ++t)
        if (TrackEntry* e = state_.GetCurrent(t)) ApplyTimelines(e->animation()->bones, e->animationTime(), bonePoses_);
    BoneTransforms(rig, bonePoses_, boneWorld_, boneShown_);
}

Rect SkeletonPlayer::RigWorldBox() const {
    if (!skeletonData || !skeletonData->rig) return {};
    const Rig& rig = *skeletonData->rig;
    constexpr float kUnitsPerWorld = 100;
    Rect vb = rig.viewBox;
    // The origin is in picture units with y down, so the box's bottom is the distance from the
    // origin to the picture's lower edge, negated. A viewBox (0, 0, 200, 300) with origin (100,
    // 280) gives (-1, -0.2, 2, 3).
    return {-(rig.origin.x - vb.x) / kUnitsPerWorld, -(vb.y + vb.h - rig.origin.y) / kUnitsPerWorld,
            vb.w / kUnitsPerWorld, vb.h / kUnitsPerWorld};
}

void SkeletonPlayer::AppendRigParts(const Affine& localToScreen, Rect box, int screenHeight, Color tint,
                                    std::vector<DrawItem>& out) const {
    if (!skeletonData || !skeletonData->rig) return;
    const Rig& rig = *skeletonData->rig;
    Rect vb = rig.viewBox;
    // Box units per picture unit. In toLocal the picture's top edge vb.y lands on box.y + box.h
    // and its bottom edge on box.y.
    float kx = box.w / vb.w, ky = box.h / vb.h;
    // Picture (y down) -> local (y up); the part's rectangle is given mirrored (y negated) so
    // that the whole mapping keeps its orientation and the part is drawn upright.
    Affine toLocal{kx, 0, 0, -ky, box.x - vb.x * kx, box.y + box.h + vb.y * ky};
    Affine mirror{1, 0, 0, -1, 0, 0};
    Affine toScreen = localToScreen * RenderTransform(box) * toLocal;
    // The most the picture is scaled on its way to the screen, motion aside (the larger
    // singular value): a part's largest size is that times its largestScale.
    Affine still = localToScreen * toLocal;
    // Worked through for a plain scale of 2 by 3: sum is 13, det is 6, the inner root is 5, and
    // the result is sqrt((13 + 5) / 2) = 3.
    float sum = still.a * still.a + still.b * still.b + still.c * still.c + still.d * still.d;
    float det = still.a * still.d - still.b * still.c;
    // With equal scales the difference is zero in theory and rounding can push it below; the max
    // keeps the root from giving NaN.
    float most = std::sqrt((sum + std::sqrt(std::max(sum * sum - 4 * det * det, 0.f))) / 2);
    // False until a step has computed transforms for this number of bones; parts are then drawn
    // where the picture has them, shown by their bone's own flag.
    bool posed = boneWorld_.size() == rig.bones.size();
    for (const RigPart& part : rig.parts) {
        if (posed ? !boneShown_[part.bone] : !rig.bones[part.bone].show) continue;
        Affine bone = posed ? boneWorld_[part.bone] : Affine{};
        Rect e = part.sprite.svgBox;
        DrawItem item;
        item.sprite = &part.sprite;
        item.tint = tint;
        // Read from the right: mirror brings the negated rectangle back to picture coordinates,
        // the bone moves it there, and toScreen adds the motion and the mapping to the screen. A
        // part at (10, 20, 30, 40) is passed as (10, -60, 30, 40).
        PlaceQuad(toScreen * bone * mirror, {e.x, -(e.y + e.h), e.w, e.h}, screenHeight, item);
        item.angle = std::round(item.angle);  // whole degrees: turned rasters are reused
        item.resized = true;                  // bones squash and stretch it
        item.largest = {e.w * most * part.largestScale.x, e.h * most * part.largestScale.y};
        out.push_back(std::move(item));
    }
}

Affine SkeletonPlayer::RenderTransform(Vec2 size, Vec2 pivot) const {
    return RenderTransform(Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y});
}

Affine SkeletonPlayer::RenderTransform(Rect r) const {
    float h = r.h;
    Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    Vec2 feet{centre.x, r.y};
    float rad = renderRotation * kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
    Affine rotate{c, s, -s, c, 0, 0};
    Affine scale{renderScale.x, 0, 0, renderScale.y, 0, 0};
    // The rightmost factor acts first: scale about the feet, then rotation about the unscaled
    // rect's centre, then the offset. The order matters, since scaling after the turn would squash
    // along the wrong axis. With a height of 2, an offset of 0.25 lifts the drawing by 0.5.
    return Translate(renderOffset.x * h, renderOffset.y * h) * Translate(centre.x, centre.y) * rotate *
           Translate(-centre.x, -centre.y) * Translate(feet.x, feet.y) * scale * Translate(-feet.x, -feet.y);
}

// ---- UI variant

void SkeletonGraphic::Awake() {
    Graphic::Awake();
    state();
}

void SkeletonGraphic::Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const {
    const Sprite* s = sprite();
    const RectTransform* rt = rectTransform();
    bool rigged = skeletonData && skeletonData->rig;
    if ((!s && !rigged) || !rt) return;
    Rect r = rt->rect();
    Vec2 size = rigged ? Vec2{skeletonData->rig->viewBox.w, skeletonData->rig->viewBox.h} : s->size;
    // Empty sizes skip the fit, which would divide by zero, and leave the rect as it is.
    if (size.x > 0 && size.y > 0 && r.w > 0 && r.h > 0) {
        float aspect = size.x / size.y;
        Rect fit = r;
        // The rect is wider than the picture, so height limits the fit: a 100 x 200 picture in a
        // 300 x 100 rect becomes 50 x 100, set 125 in from the left.
        if (r.w / r.h > aspect) fit.w = r.h * aspect;
        else fit.h = r.w / aspect;
        fit.x = r.x + (r.w - fit.w) / 2;
        if (centred) fit.y = r.y + (r.h - fit.h) / 2;
        r = fit;
    }
    GraphicDrawContext moved = ctx;
    moved.localToScreen = ctx.localToScreen * RenderTransform(r);
    if (rigged) {
        // The list may already hold items from elsewhere; only those appended from here on get
        // this graphic's clip.
        size_t first = out.size();
        // Takes ctx and not moved, as the motion would otherwise be applied twice.
        AppendRigParts(ctx.localToScreen, r, ctx.screenHeight, drawColor(), out);
        if (ctx.clipped)
            for (size_t i = first; i < out.size(); ++i) out[i].clip = ctx.clip;
        return;
    }
    DrawItem item;
    item.sprite = s;
    fillItem(moved, r, item);
    out.push_back(std::move(item));
}

}  // namespace tt
