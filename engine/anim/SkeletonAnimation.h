#pragma once
// Skeletal characters on scene objects: `SkeletonAnimation` in the world (drawn like a sprite
// renderer, sorted with sortingLayerName / sortingOrder) and `SkeletonGraphic` inside a UI canvas
// (a UI graphic: the canvas draws it in hierarchy order and presses on its rect reach the
// object). Both are a `SkeletonPlayer`: an AnimationState (Skeleton.h) on the skeleton data named
// by `skeletonData`, starting with `AnimationName` (alias `startingAnimation`) on track 0 when
// the component is first used (at the latest when its object first becomes active). Code that
// handles either kind takes `go->GetComponent<SkeletonPlayer>()`.
//
// Drawing. The character is its skeleton's sprite (`sprite()`) moved by the procedural motion of
// the animation on track 0. The motion never touches the object's transform, which stays the
// game's; it is applied on top of the object's world matrix when drawing:
//
//     world = go.worldMatrix() * skel.RenderTransform(drawSize, pivot) * (the sprite's quad)
//
// where drawSize is the drawing's size in the object's local units (the sprite's world size for a
// SkeletonAnimation, the rect size for a SkeletonGraphic) and pivot the normalised pivot of the
// drawing (bottom-left origin). The raw values are public too: `renderOffset` in units of the
// drawing's height, `renderRotation` in degrees (counter-clockwise, about the drawing's centre)
// and `renderScale` (about the drawing's bottom centre, so squashes keep the feet down).
//
// Updates run in the animation phase while the component is enabled and its object active; a
// hidden character holds its state and carries on when shown again. timeScale 0 freezes it.
#include <string>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/render/Drawable.h"
#include "engine/tween/Tweenable.h"
#include "engine/ui/Graphic.h"

namespace tt {

struct Sprite;

class SkeletonPlayer {
public:
    virtual ~SkeletonPlayer() = default;

    const SkeletonData* skeletonData = nullptr;
    std::string AnimationName;  // the starting animation, on track 0
    bool loop = true;           // whether it loops
    float timeScale = 1;

    // The state, bound to skeletonData (a changed skeletonData clears the tracks).
    AnimationState& state();
    const SkeletonData* data() const { return skeletonData; }
    bool HasAnimation(const std::string& name) const { return skeletonData && skeletonData->HasAnimation(name); }
    // Name of the animation on track 0, "" when the track is empty.
    std::string CurrentAnimationName();
    // Puts the starting animation on again (clears track 0 when there is none).
    void Initialize();

    // The drawing.
    const Sprite* sprite() const;
    Vec2 renderOffset;          // drawing heights
    float renderRotation = 0;   // degrees
    Vec2 renderScale{1, 1};
    Affine RenderTransform(Vec2 drawSize, Vec2 pivot) const;
    // The same for a drawing that covers `localRect` in the object's local space.
    Affine RenderTransform(Rect localRect) const;

    // One frame: the state by dt x timeScale, then the motion (the animation module calls it).
    void Step(float dt);

    // Rigs (Rig.h): every track's bone keys applied in track order, then the bones' transforms.
    static constexpr int kBlinkTrack = 1;  // where "blink" plays by itself every few seconds
    const std::vector<BonePose>& bonePoses() const { return bonePoses_; }
    // One draw item per shown part, in painting order, with `tint`. The picture's viewBox covers
    // `box` in the object's local space (y up), which `localToScreen` maps to the screen; the
    // procedural motion (RenderTransform) is applied here.
    void AppendRigParts(const Affine& localToScreen, Rect box, int screenHeight, Color tint,
                        std::vector<DrawItem>& out) const;
    // The local box of a rig in the world: 100 picture units a world unit, standing on its origin.
    Rect RigWorldBox() const;

protected:
    virtual Component& self() = 0;
    void joinModule();
    void leaveModule();

private:
    void bind();
    void stepRig(float dt);
    AnimationState state_;
    bool initialized_ = false;
    std::vector<BonePose> bonePoses_;
    std::vector<Affine> boneWorld_;
    std::vector<bool> boneShown_;
    float nextBlink_ = -1;  // seconds until the next blink; < 0 before the first frame
    int blinks_ = 0;
};

class SkeletonAnimation : public Component, public SkeletonPlayer, public Drawable, public ColorTarget {
public:
    Color color;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;

    Color tweenColor() const override { return color; }
    void setTweenColor(Color c) override { color = c; }
    void CollectDraw(DrawSink& sink) const override;

    void Awake() override { state(); }
    void OnEnable() override { joinModule(); }
    void OnDisable() override { leaveModule(); }

    static void Reflect(Reflector<SkeletonAnimation>& r);

protected:
    Component& self() override { return *this; }
};

// `color` and `raycastTarget` come from Graphic.
class SkeletonGraphic : public Graphic, public SkeletonPlayer {
public:
    // The picture fitted into the rect with its aspect kept: standing on the rect's bottom (a
    // character on its floor), or in its middle when `centred` (an object shown on a button).
    bool centred = false;

    // The fitted picture, moved by the motion.
    void Emit(const GraphicDrawContext& ctx, std::vector<DrawItem>& out) const override;

    void Awake() override;
    void OnEnable() override { joinModule(); }
    void OnDisable() override { leaveModule(); }

    static void Reflect(Reflector<SkeletonGraphic>& r);

protected:
    Component& self() override { return *this; }
};

}  // namespace tt
