/*
 * Lays out canvases, finds the graphics under a screen point, collects draw items, and turns
 * touches into pointer events. Drawing and hit testing share one back-to-front walk of a canvas;
 * hit testing reads the result in reverse, so the topmost object comes first. In the input phase
 * the module lays out before it handles touches, so hits are tested against current rectangles,
 * and it lays out again at the end of the frame. Each finger has one event record from press to
 * release. While handlers run, a scene unload or releaseAll only sets a flag, which settle acts on
 * between events.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace tt {

TT_ENGINE_MODULE("ui", UIModule);

namespace {

// Null while there is no world or no module, so callers have to check.
UIModule* module() { return UIModule::current(); }

template <class T> T* enabledComponent(const GameObject& go) {
    for (auto& c : go.components())
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed() && c->isActiveAndEnabled()) return t;
    return nullptr;
}

Canvas* rootCanvasOf(const GameObject& go) {
    Canvas* c = go.GetComponentInParent<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

// ---- layout

// Parents first, each handing its rect down (`parent`: the parent's rect, as parentRect() gives
// it), so no rectangle walks up its ancestors again; one look over an object's components finds
// what the pass needs of it.
void layoutTree(GameObject& go, const Rect& parent) {
    // Leaves out the whole branch, so objects below an inactive one keep their old layout.
    if (!go.activeInHierarchy() || go.pendingDestroy()) return;
    Canvas* canvas = nullptr;
    RectTransform* rt = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
    // The canvas and the rectangle count even when disabled, while a fitter or layout group must
    // be enabled to take part.
    for (auto& c : go.components()) {
        Component* k = c.get();
        if (k->destroyed()) continue;
        if (!canvas) canvas = ComponentCast<Canvas>(k);
        if (!rt) rt = ComponentCast<RectTransform>(k);
        bool on = k->isActiveAndEnabled();
        if (!fitter && on) fitter = ComponentCast<ContentSizeFitter>(k);
        if (!group && on) group = ComponentCast<LayoutGroup>(k);
    }
    if (canvas) {
        canvas->Drive();
        if (!rt) rt = go.GetComponent<RectTransform>();  // Drive adds one to a canvas without
    }
    Rect own{};  // what the children's parentRect() is: zero when this is no UI rectangle
    if (rt) {
        rt->ApplyPosition(parent);
        // Widths before heights: a grid's row count follows from its width.
        if (fitter) fitter->SetLayout(0);
        if (group) group->SetLayout(0);
        if (fitter) fitter->SetLayout(1);
        if (group) group->SetLayout(1);
        // Read only after both axes are done, so the children get the size the fitter and group
        // left behind.
        own = rt->rectIn(parent);
    }
    for (size_t i = 0; i < go.childCount(); ++i) layoutTree(*go.GetChild(i), own);
}

// ---- walking a canvas in drawing order

struct ClipState {
    // While this is false, `clip` holds no limit and must not be applied.
    bool clipped = false;
    Rect clip;                                 // draw list space: top-left origin, y down
    std::vector<const RectTransform*> masks;   // for exact hit tests
};

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet give size zero instead of a negative one: spans 0..10 and 20..30
    // leave a width of max(0, -10) = 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void addMask(GameObject& go, int screenH, ClipState& clip) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return;
    Rect s = rt->ScreenRect();
    // Turns the bottom-left origin into a top-left one: on a 600-high screen a mask at y 100 with
    // height 50 gets y 600 - 150 = 450.
    Rect tl{s.x, screenH - (s.y + s.h), s.w, s.h};
    clip.clip = clip.clipped ? intersect(clip.clip, tl) : tl;
    clip.clipped = true;
    // `clip` is only the bounding box, so the rectangle itself is kept as well for masks that are
    // rotated.
    clip.masks.push_back(rt);
}

// Calls f(graphic, clip, drawn) for every active, enabled graphic under `go`, parents first and
// siblings in order (back to front). `drawn` is false for a Mask's own hidden graphic.
template <class F> void visitGraphics(GameObject& go, bool isRoot, int screenH, ClipState clip, F& f) {
    if (!go.activeInHierarchy() || go.pendingDestroy()) return;
    if (!isRoot)
        if (auto* c = go.GetComponent<Canvas>(); c && (!c->enabled() || c->overrideSorting))
            return;  // a disabled canvas hides its part; one sorting on its own is drawn on its own
    bool masking = false, showOwn = true;
    if (auto* m = enabledComponent<Mask>(go)) {
        masking = true;
        showOwn = m->showMaskGraphic;
    }
    if (enabledComponent<RectMask2D>(go)) masking = true;
    for (auto& c : go.components()) {
        auto* g = ComponentCast<Graphic>(c.get());
        if (g && !c->destroyed() && c->isActiveAndEnabled()) f(*g, clip, showOwn);
    }
    // Added after the object's own graphics, so a mask clips its descendants but not itself.
    // `clip` is a copy for this branch, so siblings are not affected.
    if (masking) addMask(go, screenH, clip);
    for (size_t i = 0; i < go.childCount(); ++i) visitGraphics(*go.GetChild(i), false, screenH, clip, f);
}

// The clip a canvas starts with: the masks above it inside its root (none for a root), and
// whether a disabled canvas on the way hides it.
bool startClip(const Canvas& canvas, int screenH, ClipState& clip) {
    // Begins at the parent, because visitGraphics adds a mask on the canvas's own object. Clips
    // are intersected, so going upwards gives the same area as going down.
    for (GameObject* g = canvas.gameObject()->parent(); g; g = g->parent()) {
        if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return false;
        if (enabledComponent<Mask>(*g) || enabledComponent<RectMask2D>(*g)) addMask(*g, screenH, clip);
    }
    return true;
}

// Calls f for the graphics a canvas draws itself: its subtree without the nested canvases that
// sort on their own.
template <class F> void visitCanvas(Canvas& canvas, int screenH, F& f) {
    if (!canvas.isActiveAndEnabled()) return;
    ClipState clip;
    if (!canvas.isRootCanvas() && !startClip(canvas, screenH, clip)) return;
    // Passing true for isRoot keeps a canvas with overrideSorting from being skipped by its own
    // walk.
    visitGraphics(*canvas.gameObject(), true, screenH, clip, f);
}

// Takes the point into the rectangle's own space, which makes the test exact for rotated masks. A
// point that cannot be mapped counts as outside.
bool insideRect(const RectTransform& rt, Vec2 screen) {
    Vec2 local;
    return UI::ScreenToLocal(rt, screen, local) && rt.rect().contains(local);
}

bool reversed(const GameObject& go) {
    Vec3 e = go.eulerAngles();
    // Negative when the front faces away. Half a turn about y gives -1 and is reversed; half a
    // turn about both x and y gives 1 and is not. Rotation about z has no influence.
    return std::cos(e.x * kDeg2Rad) * std::cos(e.y * kDeg2Rad) < 0;
}

// ---- handing events to handlers

template <class H> std::vector<Ref<Component>> handlersOn(GameObject* go) {
    // Collected in full before any handler is called, so handlers may add or remove components
    // without upsetting the loop in execute.
    std::vector<Ref<Component>> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (auto& c : go->components())
        if (!c->destroyed() && c->isActiveAndEnabled() && ComponentCast<H>(c.get())) out.push_back(c.get());
    return out;
}

// The nearest object from `go` upwards with a handler of kind H.
template <class H> GameObject* handlerObject(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (!handlersOn<H>(g).empty()) return g;
    return nullptr;
}

template <class H, class F> bool execute(GameObject* go, const char* hook, F&& call) {
    auto hs = handlersOn<H>(go);
    for (auto& r : hs) {
        Component* c = r.get();
        // An earlier handler on the same object may have removed or disabled this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        World::SafeCall(*c, hook, [&] { call(*ComponentCast<H>(c)); });
    }
    // Tells whether there were handlers to begin with, even if some were skipped on the way.
    return !hs.empty();
}

// The event stops at the nearest object that handles it and does not go on to that object's
// parents. The object is returned so that press can remember it.
template <class H, class F> GameObject* executeHierarchy(GameObject* go, const char* hook, F&& call) {
    GameObject* target = handlerObject<H>(go);
    if (target) execute<H>(target, hook, call);
    return target;
}

}  // namespace

// ---- facade

void UI::LayoutNow() {
    auto* m = module();
    if (!m) return;
    // A copy, so the loop keeps valid iterators if the module's list changes during layout.
    auto list = m->canvases();
    for (Canvas* c : list)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) LayoutCanvas(*c);
}

void UI::LayoutCanvas(Canvas& root) {
    GameObject& go = *root.gameObject();
    GameObject* parent = go.parent();
    auto* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    layoutTree(go, prt ? prt->rect() : Rect{});  // as the root's parentRect() is
}

namespace {

void raycastUnit(Canvas& unit, Vec2 screen, std::vector<GameObject*>& out) {
    Canvas& root = *unit.rootCanvas();
    if (!root.isActiveAndEnabled()) return;
    auto* raycaster = root.GetComponent<GraphicRaycaster>();
    // A disabled raycaster turns hits off for the whole root canvas, while a canvas with none
    // still takes them and ignores reversed graphics.
    if (raycaster && !raycaster->isActiveAndEnabled()) return;
    bool ignoreReversed = raycaster ? raycaster->ignoreReversedGraphics : true;
    // A point outside the camera's part of the screen cannot hit what that camera shows.
    if (Camera* cam = root.eventCamera(); cam && !cam->pixelRect().contains(screen)) return;
    std::vector<GameObject*> hits;
    // The third argument is ignored: a mask's hidden graphic is not drawn but can still be hit.
    auto f = [&](Graphic& g, const ClipState& clip, bool) {
        if (!g.raycastTarget) return;
        if (ignoreReversed && reversed(*g.gameObject())) return;
        // Every mask above the graphic must contain the point, or the masked-off part of a list
        // would still react.
        for (const RectTransform* m : clip.masks)
            if (!insideRect(*m, screen)) return;
        if (g.ContainsScreenPoint(screen)) hits.push_back(g.gameObject());
    };
    visitCanvas(unit, Screen::height, f);
    // Later graphics are drawn on top; an object with two graphics counts once.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
}

}  // namespace

void UI::RaycastCanvas(Canvas& root, Vec2 screen, std::vector<GameObject*>& out) {
    // Includes nested canvases that sort on their own. They are walked from the last drawn to the
    // first, so `out` runs from top to bottom.
    auto units = DrawingCanvases();
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        if ((*it)->rootCanvas() == &root) raycastUnit(**it, screen, out);
}

std::vector<GameObject*> UI::RaycastAll(Vec2 screen) {
    std::vector<GameObject*> out;
    auto units = DrawingCanvases();
    for (auto it = units.rbegin(); it != units.rend(); ++it) raycastUnit(**it, screen, out);
    return out;
}

GameObject* UI::RaycastTop(Vec2 screen) {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

bool UI::LocalToScreen(const GameObject& go, Affine& out) {
    Canvas* root = rootCanvasOf(go);
    if (!root) return false;
    out = root->worldToScreen() * go.worldMatrix();
    return true;
}

bool UI::ScreenToLocal(const RectTransform& rt, Vec2 screen, Vec2& local) {
    Affine m;
    if (!LocalToScreen(*rt.gameObject(), m)) return false;
    // An object scaled to zero has no inverse. `local` is left unchanged on each failure, so
    // callers must test the result or set it beforehand.
    if (m.a * m.d - m.b * m.c == 0) return false;
    local = m.inverse().apply(screen);
    return true;
}

bool UI::ScreenPointOf(const GameObject& go, Vec2& out) {
    Canvas* root = rootCanvasOf(go);
    if (!root) return false;
    // Lays out first, so the answer is right even for objects changed since the last layout pass.
    if (root->isActiveAndEnabled()) LayoutCanvas(*root);
    Affine m = root->worldToScreen() * go.worldMatrix();
    // Stays at the object's origin if it has no rectangle; otherwise it is the middle of the rect,
    // which differs from the pivot unless the pivot is centred.
    Vec2 centre;
    if (auto* rt = go.GetComponent<RectTransform>()) {
        Rect r = rt->rect();
        centre = {r.x + r.w / 2, r.y + r.h / 2};
    }
    out = m.apply(centre);
    return true;
}

std::vector<Canvas*> UI::RootCanvases() {
    std::vector<Canvas*> out;
    auto* m = module();
    if (!m) return out;
    for (Canvas* c : m->canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Camera and world canvases first, overlays over them; then by sortingOrder.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        bool ao = a->isOverlay(), bo = b->isOverlay();
        // When just one of the two is an overlay, the other sorts first. The sort is stable, so
        // equal canvases keep the order of the module's list.
        if (ao != bo) return !ao;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

std::vector<Canvas*> UI::DrawingCanvases() {
    std::vector<Canvas*> out;
    // Spares the walk over all objects of the world when no canvas is registered.
    if (!module() || module()->canvases().empty()) return out;
    World::current().ForEachObject([&](GameObject& go) {
        for (Canvas* c : go.GetComponents<Canvas>())
            if (c->isActiveAndEnabled() && (c->overrideSorting || c->isRootCanvas())) out.push_back(c);
    }, false);
    // As the draw list sorts them: camera and world canvases, then overlays; by sorting layer
    // and order; then hierarchy order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        // Whether a canvas is an overlay is decided by its root, but layer and order are its own,
        // so a nested canvas can be sorted apart from its root yet stays in the root's group.
        bool ao = a->rootCanvas()->isOverlay(), bo = b->rootCanvas()->isOverlay();
        if (ao != bo) return !ao;
        int al = SortingLayerIndex(a->sortingLayerName), bl = SortingLayerIndex(b->sortingLayerName);
        if (al != bl) return al < bl;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void UI::AppendDraw(Canvas& canvas, int screenHeight, std::vector<DrawItem>& out) {
    // Starts at the root even for a nested canvas, since its rectangles depend on those above it.
    LayoutCanvas(*canvas.rootCanvas());
    Affine w2s = canvas.worldToScreen();
    auto f = [&](Graphic& g, const ClipState& clip, bool drawn) {
        // Only the mask's own picture is left out; its children are still visited and clipped.
        if (!drawn) return;
        GraphicDrawContext ctx;
        ctx.localToScreen = w2s * g.gameObject()->worldMatrix();
        ctx.screenHeight = screenHeight;
        ctx.clipped = clip.clipped;
        ctx.clip = clip.clip;
        g.Emit(ctx, out);
    };
    visitCanvas(canvas, screenHeight, f);
}

// ---- module

UIModule* UIModule::current() { return World::exists() ? World::current().module<UIModule>() : nullptr; }

void UIModule::addCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UIModule::removeCanvas(Canvas* c) { std::erase(canvases_, c); }

void UIModule::addEventSystem(EventSystem* e) {
    if (std::find(eventSystems_.begin(), eventSystems_.end(), e) == eventSystems_.end()) eventSystems_.push_back(e);
}
void UIModule::removeEventSystem(EventSystem* e) { std::erase(eventSystems_, e); }

EventSystem* UIModule::activeEventSystem() const {
    // If several are enabled, the one registered first wins.
    for (EventSystem* e : eventSystems_)
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

// Null once the finger is up. The record leaves the map on release, so the pointer must not be
// kept across events.
const PointerEventData* UIModule::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

void UIModule::Run(Phase phase, float) {
    if (phase == Phase::Input) {
        UI::LayoutNow();
        processTouches();
    } else if (phase == Phase::EndOfFrame) {
        // Picks up changes made to the UI after the input phase.
        UI::LayoutNow();
    }
}

void UIModule::OnSceneUnloading(Scene&) {
    // press and move hold a reference into pointers_ while handlers run, so clearing the map here
    // would pull the record away from under them.
    if (dispatching_) {
        clearPending_ = true;
        return;
    }
    pointers_.clear();
    hovered_.clear();
}

void UIModule::OnReset() {
    pointers_.clear();
    hovered_.clear();
    releasePending_ = clearPending_ = false;
}

void UIModule::releaseAll() {
    if (dispatching_) {
        releasePending_ = true;
        return;
    }
    releaseNow();
}

void UIModule::releaseNow() {
    // The ids are copied because release erases entries. Each one is looked up again, since a
    // handler may have caused it to go already.
    std::vector<int> ids;
    for (auto& [id, e] : pointers_) ids.push_back(id);
    for (int id : ids) {
        auto it = pointers_.find(id);
        if (it != pointers_.end()) release(id, it->second.position, false);
    }
}

void UIModule::settle() {
    // Clearing comes first and cancels a pending release, so no up or exit events follow for
    // records that a scene unload dropped.
    if (clearPending_) {
        clearPending_ = releasePending_ = false;
        pointers_.clear();
        hovered_.clear();
    }
    if (releasePending_) {
        releasePending_ = false;
        releaseNow();
    }
}

void UIModule::processTouches() {
    if (!activeEventSystem()) {
        // Without an active event system the held fingers let go, and none of them clicks.
        if (!pointers_.empty()) releaseNow();
        return;
    }
    std::vector<Touch> touches = Input::touches();
    std::set<int> seen;
    for (const Touch& t : touches) {
        if (!activeEventSystem()) break;  // a handler blocked input: the other fingers wait
        seen.insert(t.fingerId);
        bool tracked = pointers_.count(t.fingerId) > 0;
        switch (t.phase) {
            case TouchPhase::Began:
                // A finger that begins again while still tracked never reported its end, so the
                // old press is closed without a click.
                if (tracked) release(t.fingerId, t.position, false);
                press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger whose press was not taken is ignored until it begins anew.
                if (tracked) move(t.fingerId, t.position, t.deltaPosition);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!tracked) break;
                // The last stretch of a drag counts before the finger lets go.
                if (t.deltaPosition != Vec2{}) move(t.fingerId, t.position, t.deltaPosition);
                // Handlers in the move above may have asked for a clear or a release of all
                // fingers. That is carried out now, and the count below keeps the finger from
                // being released twice.
                settle();
                if (pointers_.count(t.fingerId)) release(t.fingerId, t.position, t.phase == TouchPhase::Ended);
                break;
        }
        settle();
    }
    // Fingers no longer reported (multi-touch switched off) let go without a click.
    std::vector<int> gone;
    // Collected first, because release erases from the map this loop walks.
    for (auto& [id, e] : pointers_)
        if (!seen.count(id)) gone.push_back(id);
    for (int id : gone) {
        if (auto it = pointers_.find(id); it != pointers_.end()) release(id, it->second.position, false);
        settle();
    }
}

void UIModule::updateHover(PointerEventData& e, GameObject* over) {
    std::vector<Ref<GameObject>> chain;
    // Hover covers the object and all its ancestors. Moving from one child to its sibling exits
    // the first and enters the second, while their shared parent hears nothing.
    for (GameObject* g = over; g; g = g->parent()) chain.push_back(g);
    auto& old = hovered_[e.pointerId];
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* g) {
        return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == g; });
    };
    // The new chain is stored before any handler runs, and the loops read only local copies. Exits
    // go from the innermost object outwards, enters from the outermost inwards.
    auto previous = old;
    old = chain;
    for (auto& r : previous)
        if (GameObject* g = r.get(); g && !contains(chain, g))
            execute<IPointerExitHandler>(g, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (GameObject* g = it->get(); g && !contains(previous, g))
            execute<IPointerEnterHandler>(g, "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    e.pointerEnter = over;
}

void UIModule::press(int id, Vec2 pos) {
    dispatching_ = true;
    // This reference must last through all the calls below, which is why dispatching_ is already
    // set.
    PointerEventData& e = pointers_[id];
    e = PointerEventData{};
    e.pointerId = id;
    e.position = e.pressPosition = pos;
    GameObject* hit = UI::RaycastTop(pos);
    e.pointerCurrentRaycast = e.pointerPressRaycast = hit;
    updateHover(e, hit);
    // Pressing somewhere else drops the selection; a selectable takes it in its own handler.
    if (EventSystem* es = activeEventSystem()) {
        GameObject* selectable = handlerObject<Selectable>(hit);
        // Pressing the control that is already selected keeps the selection, with no drop and
        // retake in between.
        if (selectable != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr);
    }
    e.eligibleForClick = true;
    GameObject* pressed =
        executeHierarchy<IPointerDownHandler>(hit, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // An object that handles clicks but not presses can still be clicked.
    if (!pressed) pressed = handlerObject<IPointerClickHandler>(hit);
    e.pointerPress = pressed;
    e.rawPointerPress = hit;
    // Looked up separately from the press, so a button inside a scroll view has the button as
    // pointerPress and the view as pointerDrag.
    e.pointerDrag = handlerObject<IDragHandler>(hit);
    // Sent on the press, before any movement; ScrollRect stops its glide here.
    if (GameObject* d = e.pointerDrag.get())
        execute<IInitializePotentialDragHandler>(
            d, "OnInitializePotentialDrag", [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    dispatching_ = false;
}

void UIModule::move(int id, Vec2 pos, Vec2 delta) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    dispatching_ = true;
    PointerEventData& e = it->second;
    e.position = pos;
    e.delta = delta;
    GameObject* hit = UI::RaycastTop(pos);
    e.pointerCurrentRaycast = hit;
    if (e.pointerEnter.get() != hit) updateHover(e, hit);
    GameObject* drag = e.pointerDrag.get();
    if (drag && e.IsPointerMoving()) {
        EventSystem* es = activeEventSystem();
        float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.f;
        // Measured from where the press began, so slow movement adds up: a press at (100, 100) now
        // at (106, 108) is 10 away and starts a drag at a threshold of 10.
        if (!e.dragging && Distance(e.pressPosition, e.position) >= threshold) {
            execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
            // The drag belongs to a handler above the pressed one (a scroll view around a
            // button): the press is over and will not click.
            if (e.pointerPress.get() != drag) {
                if (GameObject* p = e.pointerPress.get())
                    execute<IPointerUpHandler>(p, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                // With pointerPress cleared as well, release does not send a second OnPointerUp.
                e.eligibleForClick = false;
                e.pointerPress = nullptr;
                e.rawPointerPress = nullptr;
            }
        }
        // Read again, because OnBeginDrag may have changed it. The move that starts a drag also
        // delivers its first OnDrag.
        if (e.dragging && (drag = e.pointerDrag.get()))
            execute<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
    }
    dispatching_ = false;
}

void UIModule::release(int id, Vec2 pos, bool canClick) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Only the outermost call resets the flag, so a release inside another dispatch leaves it set.
    bool outer = !dispatching_;
    dispatching_ = true;
    // Off the list first: a handler that blocks input must not let this finger go twice.
    PointerEventData e = std::move(it->second);
    pointers_.erase(it);
    e.position = pos;
    GameObject* hit = UI::RaycastTop(pos);
    e.pointerCurrentRaycast = hit;
    if (GameObject* p = e.pointerPress.get())
        execute<IPointerUpHandler>(p, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Both ends are resolved to a handler upwards, so a press on a button's label and a release on
    // its icon still click the button.
    GameObject* clickHandler = handlerObject<IPointerClickHandler>(hit);
    GameObject* pressed = e.pointerPress.get();
    if (canClick && pressed && pressed == clickHandler && e.eligibleForClick) {
        e.clickCount = 1;
        e.clickTime = Time::unscaledTime;
        execute<IPointerClickHandler>(pressed, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (canClick && e.dragging && e.pointerDrag) {
        // Reached only when there was no click, and goes to the nearest drop handler under the
        // finger.
        executeHierarchy<IDropHandler>(hit, "OnDrop", [&](IDropHandler& h) { h.OnDrop(e); });
    }
    // Follows the drop and does not depend on canClick, so a cancelled drag is ended too.
    if (GameObject* d = e.pointerDrag.get(); d && e.dragging)
        execute<IEndDragHandler>(d, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerPress = e.pointerDrag = nullptr;
    // A null target sends exits to everything the finger was over. The call also touches the
    // hovered_ entry for this id, so the entry is erased afterwards.
    updateHover(e, nullptr);
    hovered_.erase(id);
    if (outer) dispatching_ = false;
}

}  // namespace tt
