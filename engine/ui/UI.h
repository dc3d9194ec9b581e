#pragma once
// The UI module: once per frame, in the input phase, it lays out every canvas and turns the
// touches into pointer events (EventData.h) for what they hit; at the end of the frame it lays
// out again so that what is drawn and read by scripts is current.
//
// Hit order is the drawing order: overlay canvases above camera and world-space ones, then by
// sorting layer and sortingOrder (nested canvases with overrideSorting on their own), and inside a
// canvas later in the hierarchy above earlier.
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/EventData.h"

namespace tt {

class Canvas;
class EventSystem;
class GameObject;
class Graphic;
class RectTransform;
struct DrawItem;

class UI {
public:
    // Layout of every canvas (fitters, layout groups, anchored positions).
    static void LayoutNow();
    static void LayoutCanvas(Canvas& root);

    // Hit-test of the UI, ignoring whether an event system is active (tests, the runner).
    static GameObject* RaycastTop(Vec2 screen);
    // Everything hit, topmost first.
    static std::vector<GameObject*> RaycastAll(Vec2 screen);
    // One root canvas only, topmost first (appended to out).
    static void RaycastCanvas(Canvas& root, Vec2 screen, std::vector<GameObject*>& out);

    // The centre of the object's rect in screen pixels (bottom-left origin); false when the
    // object is not under a canvas.
    static bool ScreenPointOf(const GameObject& go, Vec2& out);
    // Screen pixels -> the rect space of `rt` (false when it is not under a canvas).
    static bool ScreenToLocal(const RectTransform& rt, Vec2 screen, Vec2& local);
    // The object's local space -> screen pixels (bottom-left origin), through its canvas.
    static bool LocalToScreen(const GameObject& go, Affine& out);

    // Root canvases in drawing order, back to front.
    static std::vector<Canvas*> RootCanvases();
    // What the draw list draws as canvases, back to front: root canvases and nested ones that
    // sort on their own (overrideSorting).
    static std::vector<Canvas*> DrawingCanvases();
    // Lays the canvas out and appends the graphics it draws itself in hierarchy order (masks as
    // clip rects), leaving out nested canvases that sort on their own.
    static void AppendDraw(Canvas& canvas, int screenHeight, std::vector<DrawItem>& out);
};

// The per-world part (registries and pointer state). Components reach it through get().
class UIModule : public Subsystem {
public:
    static UIModule* current();

    void Run(Phase phase, float dt) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnReset() override;

    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void addEventSystem(EventSystem* e);
    void removeEventSystem(EventSystem* e);
    EventSystem* activeEventSystem() const;
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // Fingers the UI is following (pressed while an event system was active).
    bool isTracking(int pointerId) const { return pointers_.count(pointerId) > 0; }
    const PointerEventData* pointer(int pointerId) const;
    // Lets go of every finger: up (no click) and end of drags. Used when input gets blocked.
    void releaseAll();

private:
    void processTouches();
    void press(int id, Vec2 pos);
    void move(int id, Vec2 pos, Vec2 delta);
    void release(int id, Vec2 pos, bool canClick);
    void updateHover(PointerEventData& e, GameObject* over);
    void releaseNow();
    // Handlers may block input or unload the scene while an event is out: such requests wait
    // until the event has been delivered.
    void settle();

    std::vector<Canvas*> canvases_;
    std::vector<EventSystem*> eventSystems_;
    std::map<int, PointerEventData> pointers_;
    std::map<int, std::vector<Ref<GameObject>>> hovered_;
    bool dispatching_ = false;
    bool releasePending_ = false;
    bool clearPending_ = false;
};

}  // namespace tt
