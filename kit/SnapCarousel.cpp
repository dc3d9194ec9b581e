/*
 * Turns a scroll view into a row of panels that settles on one of them. Choosing and moving are
 * separate: GoToPanel sets TargetPanel and selected_, and each Update then brings the content a
 * little nearer until CurrentPanel catches up. A drag clears selected_ and samples the finger; its
 * release leaves a speed and a direction that selectPanel uses once to choose the next target.
 * Distances are measured from where the panels stand now, so wrapped and hand-placed rows go
 * through the same code. Awake must have found the scroll view before EnsureSetUp runs.
 */
#include "kit/SnapCarousel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UI.h"

namespace tt {

namespace {

// Axis 0 is x and anything else is y, which lets one code path serve horizontal and vertical rows.
float& at(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float at(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

// The middle of the rectangle in the object's own space, which is not its origin unless the pivot
// is central. An object without a rectangle counts as a point at its origin.
Vec3 rectCentre(const GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return {};
    Rect r = rt->rect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0};
}

// Finger samples older than this do not count towards the release speed.
constexpr double kReleaseWindow = 0.1;

}  // namespace

// ---- transition effects

float TransitionEffect::Evaluate(float distance) const {
    float span = maxDisplacement - minDisplacement;
    // When the two displacements are equal or reversed there is no range to divide by, so the
    // effect becomes a step at maxDisplacement. With the default values a distance of 500 gives t
    // = 0.5 and a result of 0.9.
    float t = span > 0 ? (distance - minDisplacement) / span : (distance >= maxDisplacement ? 1.f : 0.f);
    t = std::clamp(t, 0.f, 1.f);
    return Lerp(minValue, maxValue, tt::Evaluate(ease, t));
}

void TransitionEffect::Reflect(RecordReflector<TransitionEffect>& r) {
    r.field("property", &TransitionEffect::property)
        .field("minDisplacement", &TransitionEffect::minDisplacement)
        .field("maxDisplacement", &TransitionEffect::maxDisplacement)
        .field("minValue", &TransitionEffect::minValue)
        .field("maxValue", &TransitionEffect::maxValue)
        .field("ease", &TransitionEffect::ease);
}

// ---- geometry

RectTransform* SnapCarousel::contentRect() const {
    ScrollRect* s = scroll_.get();
    return s ? s->content.get() : nullptr;
}

RectTransform* SnapCarousel::viewportRect() const {
    ScrollRect* s = scroll_.get();
    return s ? s->viewRect() : nullptr;
}

GameObject* SnapCarousel::Panel(int i) const {
    return i >= 0 && i < NumberOfPanels() ? panels_[static_cast<size_t>(i)].get() : nullptr;
}

// Goes through world space, so scale and offset between content and viewport are accounted for. A
// missing viewport or panel gives zero, which reads the same as a centred panel; callers that care
// check Panel first.
Vec2 SnapCarousel::displacement(int i) const {
    RectTransform* vp = viewportRect();
    GameObject* p = Panel(i);
    if (!vp || !p) return {};
    Vec3 inView = vp->gameObject()->InverseTransformPoint(p->TransformPoint(rectCentre(*p)));
    Rect vr = vp->rect();
    return {inView.x - (vr.x + vr.w * 0.5f), inView.y - (vr.y + vr.h * 0.5f)};
}

// Positive means the panel is still ahead in row order on either axis: a vertical panel 100 below
// the centre has y -100, and times -1 that is 100.
float SnapCarousel::forwardDisplacement(int i) const { return at(displacement(i), axis()) * forward(); }

// Takes the content's present position and adds the gap from the panel's centre to the view's
// centre. A panel 300 to the right of the centre therefore gives an x 300 lower than now. The
// other axis keeps its value, and without a panel the answer is the present position, meaning no
// move.
Vec2 SnapCarousel::CentredContentPosition(int i) const {
    RectTransform* content = contentRect();
    RectTransform* vp = viewportRect();
    GameObject* p = Panel(i);
    if (!content || !vp || !p) return content ? content->anchoredPosition() : Vec2{};
    Vec3 panelWorld = p->TransformPoint(rectCentre(*p));
    Vec3 viewWorld = vp->gameObject()->TransformPoint(rectCentre(*vp->gameObject()));
    GameObject* parent = content->gameObject()->parent();
    // The anchored position is counted in the units of the content's parent, so both centres are
    // brought there before they are subtracted.
    Vec3 a = parent ? parent->InverseTransformPoint(panelWorld) : panelWorld;
    Vec3 b = parent ? parent->InverseTransformPoint(viewWorld) : viewWorld;
    Vec2 pos = content->anchoredPosition();
    at(pos, axis()) += at((b - a).xy(), axis());
    return pos;
}

// The strict comparison gives a tie to the lower index. An empty row answers 0, so the result
// still has to be checked with Panel before use.
int SnapCarousel::nearestPanel() const {
    int best = 0;
    float bestDist = std::numeric_limits<float>::max();
    for (int i = 0; i < NumberOfPanels(); ++i) {
        if (!Panel(i)) continue;
        float d = std::fabs(at(displacement(i), axis()));
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

int SnapCarousel::clampPanel(int n) const {
    // With no panels the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; only negative numbers are corrected then.
    if (panels_.empty()) return std::max(0, n);
    return std::clamp(n, 0, NumberOfPanels() - 1);
}

void SnapCarousel::placeContentOn(int i) {
    RectTransform* content = contentRect();
    if (!content || !Panel(i)) return;
    content->setAnchoredPosition(CentredContentPosition(i));
    // Leftover scroll velocity would carry the content off the panel again.
    if (ScrollRect* s = scroll_.get()) s->StopMovement();
    // Recording the new position keeps this jump from showing up as a huge speed in
    // measureVelocity.
    prevContent_ = content->anchoredPosition();
    hasPrevContent_ = true;
}

// ---- set-up

void SnapCarousel::Awake() {
    // Replaces whatever value the scene gave startingPanel. It is not clamped until setUp, when
    // the panels have been counted.
    startingPanel = SettingsStore::GetInt(Keys::SelectedMode);
    ScrollRect* s = GetComponent<ScrollRect>();
    if (!s) s = gameObject()->AddComponent<ScrollRect>();
    scroll_ = s;
}

void SnapCarousel::Start() { EnsureSetUp(); }

void SnapCarousel::EnsureSetUp() {
    if (setUp_) return;
    // Raised before the work and never lowered, so a bad configuration is reported once and not
    // tried again, and Start does nothing if a companion already asked for the set-up.
    setUp_ = true;
    setUp();
}

// Child order is panel order. Children waiting to be destroyed are passed over, or they would
// still take up a number and a place in the row.
void SnapCarousel::collectPanels() {
    panels_.clear();
    RectTransform* content = contentRect();
    if (!content) return;
    GameObject* c = content->gameObject();
    for (size_t i = 0; i < c->childCount(); ++i)
        if (GameObject* p = c->GetChild(i); p && !p->pendingDestroy()) panels_.emplace_back(p);
}

// Reports the first problem found. The toggle count must match because toggle i stands for panel
// i; both lists have to be collected before this is called.
bool SnapCarousel::checkConfiguration() {
    std::string problem;
    if (!scroll_ || !contentRect()) problem = "the scroll view has no content";
    else if (snappingSpeed < 0) problem = "snappingSpeed is negative";
    else if (pagination && static_cast<int>(toggles_.size()) != NumberOfPanels())
        problem = "the pagination has " + std::to_string(toggles_.size()) + " toggles for " +
                  std::to_string(NumberOfPanels()) + " panels";
    if (problem.empty()) return true;
    Log::error("SnapCarousel ", path(), ": invalid configuration: ", problem);
    return false;
}

void SnapCarousel::setUp() {
    collectPanels();
    toggles_.clear();
    if (GameObject* pg = pagination.get())
        for (Toggle* t : pg->GetComponentsInChildren<Toggle>(true)) toggles_.emplace_back(t);
    // An invalid carousel stays inert: its controls are not wired and Update returns at once.
    valid_ = checkConfiguration();
    if (!valid_) return;

    ScrollRect* s = scroll_.get();
    // A free carousel follows the finger whether or not swipes count; a fixed one never does.
    bool drags = movementType == MovementType::Free;
    s->horizontal = drags && axis() == 0;
    s->vertical = drags && axis() == 1;
    // Wrapped panels end up beyond the content's own edges, so the scroll view must not hold the
    // content within its bounds.
    if (infinitelyScroll) s->movementType = ScrollRect::MovementType::Unrestricted;

    if (automaticallyLayout) layOut();
    else {
        // Hand-made rows wrap by their own spread.
        wrapLength_ = 0;
        if (NumberOfPanels() > 1) {
            float first = at(displacement(0), axis()), last = at(displacement(NumberOfPanels() - 1), axis());
            // The average spacing stands for the step. Panels at 0, 300 and 600 give a step of 300
            // and a full turn of 900; a single panel leaves the length at 0, which turns wrapping
            // off.
            float step = std::fabs(last - first) / static_cast<float>(NumberOfPanels() - 1);
            wrapLength_ = step * static_cast<float>(NumberOfPanels());
        }
    }
    wireControls();

    startingPanel = clampPanel(startingPanel);
    PlaceOnPanel(startingPanel);
}

void SnapCarousel::PlaceOnPanel(int n) {
    n = clampPanel(n);
    // With current and target equal, snap keeps the panel centred but has no change to announce.
    CurrentPanel = TargetPanel = NearestPanel = n;
    placeContentOn(n);
    if (pagination) showPanelInPagination(n);
    selected_ = true;
}

void SnapCarousel::layOut() {
    RectTransform* content = contentRect();
    RectTransform* vp = viewportRect();
    if (!content || !vp) return;
    const int a = axis();
    const int n = NumberOfPanels();
    Rect vr = vp->rect();
    Vec2 view{vr.w, vr.h};
    Vec2 panelSize = sizeControl == SizeControl::Fit ? view : size;
    float w = at(panelSize, a);
    float step = w * (1 + automaticLayoutSpacing);
    // Room at both ends so that the first and the last panel can be centred inside the bounds.
    float pad = std::max(0.f, (at(view, a) - w) * 0.5f);
    // For a view of 1000, three panels of 400 and a spacing of 0.25, the step is 500, pad is 300
    // and the length 2000; the panel centres fall at 500, 1000 and 1500.
    float length = n > 0 ? 2 * pad + w + step * static_cast<float>(n - 1) : 0;
    // Only the gaps between panels are counted here, so the gap across the seam is
    // infiniteScrollingEndSpacing alone. Three panels of 400 with 0.25 spacing make 1400; an end
    // spacing of 0.25 makes it 1500, three equal steps.
    wrapLength_ = w * static_cast<float>(n) + w * automaticLayoutSpacing * static_cast<float>(std::max(0, n - 1)) +
                  w * infiniteScrollingEndSpacing;

    if (a == 0) {
        // Anchor and pivot on the leading edge let the row grow at its far end only, without
        // shifting the panels before it.
        content->anchorMin = content->anchorMax = {0, 0.5f};
        content->pivot = {0, 0.5f};
        content->sizeDelta = {length, panelSize.y};
    } else {
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {panelSize.x, length};
    }
    // This loses the current place, so each caller puts the content back on a panel afterwards.
    content->setAnchoredPosition({0, 0});

    // Margins shrink the panel inside its slot and leave the step alone. A left margin of 20 makes
    // it 20 narrower and moves its centre 10 to the right, so the right edge stays where it was.
    Vec2 inner{panelSize.x - (leftMargin + rightMargin), panelSize.y - (topMargin + bottomMargin)};
    Vec2 shift{(leftMargin - rightMargin) * 0.5f, (bottomMargin - topMargin) * 0.5f};
    for (int i = 0; i < n; ++i) {
        GameObject* p = Panel(i);
        if (!p) continue;
        auto* rt = p->GetComponent<RectTransform>();
        if (!rt) rt = p->AddComponent<RectTransform>();
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = inner;
        float along = pad + w * 0.5f + step * static_cast<float>(i);
        if (a == 0) {
            rt->anchorMin = rt->anchorMax = {0, 0.5f};
            rt->setAnchoredPosition(Vec2{along, 0} + shift);
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            // y grows upwards, so later panels go down to negative y.
            rt->setAnchoredPosition(Vec2{0, -along} + shift);
        }
    }
}

// Must run only once, as a second run would add every listener again. The listeners hold a Ref and
// look it up when called, since a button or toggle may outlive the carousel.
void SnapCarousel::wireControls() {
    Ref<SnapCarousel> self(this);
    if (Button* b = previousButton.get())
        b->onClick.AddListener([self] {
            if (SnapCarousel* c = self.get()) c->GoToPreviousPanel();
        });
    if (Button* b = nextButton.get())
        b->onClick.AddListener([self] {
            if (SnapCarousel* c = self.get()) c->GoToNextPanel();
        });
    for (size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i].get();
        if (!t) continue;
        int panel = static_cast<int>(i);
        t->AddValueListener([self, panel](bool on) {
            SnapCarousel* c = self.get();
            if (!c) return;
            if (on && c->toggleNavigation) c->GoToPanel(panel);
            else c->showPanelInPagination(c->TargetPanel);  // the row always shows the selection
        });
    }
}

// ---- every frame

void SnapCarousel::Update() {
    if (!valid_ || !setUp_ || panels_.empty()) return;
    float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    if (useOcclusionCulling) occlusionCulling();
    // The order counts: the content moves first, then panels wrap around its new position, and the
    // effects and the velocity read the result.
    selectAndSnap(dt);
    if (infinitelyScroll) wrapPanels();
    if (!transitionEffects.empty()) applyTransitionEffects();
    measureVelocity(dt);
    holdPagination();
}

// Switches panels off while they are outside the viewport along the row's axis; the other axis is
// not looked at.
void SnapCarousel::occlusionCulling() {
    RectTransform* vp = viewportRect();
    if (!vp) return;
    const int a = axis();
    Rect vr = vp->rect();
    float lo = a == 0 ? vr.x : vr.y, hi = lo + (a == 0 ? vr.w : vr.h);
    for (int i = 0; i < NumberOfPanels(); ++i) {
        GameObject* p = Panel(i);
        auto* rt = p ? p->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        Vec3 corners[4];
        // The extent of all four corners is taken in viewport units, so a rotated or scaled panel
        // is judged by the space it really covers.
        rt->GetWorldCorners(corners);
        float mn = std::numeric_limits<float>::max(), mx = -mn;
        for (auto& c : corners) {
            float v = at(vp->gameObject()->InverseTransformPoint(c).xy(), a);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        // A panel that merely touches the edge counts as hidden.
        bool visible = mx > lo && mn < hi;
        if (p->activeSelf() != visible) p->SetActive(visible);
    }
}

void SnapCarousel::selectAndSnap(float dt) {
    // Once a panel is chosen the row glides to it, but a finger resting on the screen holds the
    // glide while swipes are enabled.
    if (selected_) {
        if (!((dragging_ || pressing_) && swipeGestures)) snap(dt);
        return;
    }
    if (dragging_) return;
    ScrollRect* s = scroll_.get();
    float speed = s ? s->velocity.length() : 0;
    // A threshold of -1 chooses on the first Update after release. Any other value lets the row
    // coast until the scroll view has slowed to it.
    if (thresholdSnappingSpeed == -1 || speed <= thresholdSnappingSpeed) selectPanel();
}

void SnapCarousel::snap(float dt) {
    RectTransform* content = contentRect();
    RectTransform* vp = viewportRect();
    if (!content || !vp || !Panel(TargetPanel)) return;
    const int a = axis();
    // Measured afresh each frame, so a target that wrapPanels has moved to the other side is
    // reached by the short way.
    Vec2 target = CentredContentPosition(TargetPanel);
    Vec2 pos = content->anchoredPosition();
    // The share of the remaining gap closed this frame: a snappingSpeed of 10 at 60 frames a
    // second closes a sixth. The cap at 1 makes a long frame land on the target instead of passing
    // it.
    float k = std::clamp(dt * snappingSpeed, 0.f, 1.f);
    at(pos, a) = Lerp(at(pos, a), at(target, a), k);
    content->setAnchoredPosition(pos);
    // The glide above goes on after the change is announced; only the events stop here.
    if (CurrentPanel == TargetPanel) return;
    Rect vr = vp->rect();
    float tenth = (a == 0 ? vr.w : vr.h) / 10.f;
    // The panel counts as reached within a tenth of the viewport, 40 units in a view of 400. Until
    // then onPanelChanging fires on every gliding frame.
    if (std::fabs(at(displacement(TargetPanel), a)) < tenth) {
        CurrentPanel = TargetPanel;
        onPanelChanged.Invoke();
    } else {
        onPanelChanging.Invoke();
    }
}

// Decides where a released row settles. A release without a swipe takes the nearest panel; a swipe
// moves one panel on, but not two when the drag has already brought the next one closest.
void SnapCarousel::selectPanel() {
    NearestPanel = nearestPanel();
    float speed = releaseSpeed_;
    releaseSpeed_ = 0;  // one release, one selection
    // Only a Next or Previous target moves on by one panel; Nearest settles where the row stands.
    bool swipe = swipeGestures && releaseDirection_ != 0 && speed > minimumSwipeSpeed &&
                 snapTarget != SnapTarget::Nearest;
    if (!swipe) {
        GoToPanel(NearestPanel);
        return;
    }
    RectTransform* vp = viewportRect();
    // One hundredth of the view is the tolerance within which the nearest panel counts as centred.
    float eps = vp ? at(Vec2{vp->rect().w, vp->rect().h}, axis()) / 100.f : 1.f;
    float ahead = forwardDisplacement(NearestPanel);
    // A finger moving against the row's direction brings later panels in.
    bool towardsNext = releaseDirection_ * forward() < 0;
    if (towardsNext) {
        // Take a view of 400 and a step of 500. Dragged 100 left, panel 0 is nearest at -100, so
        // the swipe goes on to panel 1. Dragged 300 left, panel 1 is nearest at +200 and is itself
        // the target.
        if (ahead > eps) GoToPanel(NearestPanel);  // the panel coming in is already the nearest
        else GoToNextPanel();
    } else {
        // The mirror case: a nearest panel lying behind the centre is the previous one already on
        // its way in.
        if (ahead < -eps) GoToPanel(NearestPanel);
        else GoToPreviousPanel();
    }
}

// Keeps the row endless by moving panels, not the content: one more than half a turn from the
// view's centre is shifted by a whole turn. With a turn of 1500, a panel 800 ahead goes to 700
// behind. Each panel moves at most one turn per call.
void SnapCarousel::wrapPanels() {
    RectTransform* content = contentRect();
    RectTransform* vp = viewportRect();
    if (!content || !vp || wrapLength_ <= 0) return;
    const int a = axis();
    GameObject* c = content->gameObject();
    // Both centres are compared in the content's space, because the panels' anchored positions are
    // counted in its units.
    Vec3 viewInContent = c->InverseTransformPoint(vp->gameObject()->TransformPoint(rectCentre(*vp->gameObject())));
    float half = wrapLength_ * 0.5f;
    for (int i = 0; i < NumberOfPanels(); ++i) {
        GameObject* p = Panel(i);
        auto* rt = p ? p->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        Vec3 centre = c->InverseTransformPoint(p->TransformPoint(rectCentre(*p)));
        float d = at(centre.xy(), a) - at(viewInContent.xy(), a);
        if (std::fabs(d) <= half) continue;
        Vec2 pos = rt->anchoredPosition();
        at(pos, a) += d > 0 ? -wrapLength_ : wrapLength_;
        rt->setAnchoredPosition(pos);
    }
}

void SnapCarousel::applyTransitionEffects() {
    for (int i = 0; i < NumberOfPanels(); ++i) {
        GameObject* p = Panel(i);
        if (!p) continue;
        // The unsigned distance makes panels on both sides of the centre look alike.
        float distance = std::fabs(at(displacement(i), axis()));
        for (const TransitionEffect& fx : transitionEffects) {
            float v = fx.Evaluate(distance);
            switch (fx.property) {
                // Values are set outright, not added, so they do not build up over frames; of two
                // effects on the same property the later in the list wins.
                case TransitionProperty::PositionZ: p->localPosition.z = v; break;
                case TransitionProperty::Scale: p->localScale = {v, v, p->localScale.z}; break;
                case TransitionProperty::RotationZ: p->localEulerAngles.z = v; break;
                default:
                    // The colour cases act on graphics of the panel object itself, and each
                    // changes one channel and keeps the others.
                    for (Graphic* g : p->GetComponents<Graphic>()) {
                        Color col = g->color;
                        if (fx.property == TransitionProperty::ColorR) col.r = v;
                        else if (fx.property == TransitionProperty::ColorG) col.g = v;
                        else if (fx.property == TransitionProperty::ColorB) col.b = v;
                        else col.a = v;
                        g->color = col;
                    }
            }
        }
    }
}

void SnapCarousel::measureVelocity(float dt) {
    RectTransform* content = contentRect();
    if (!content) return;
    Vec2 now = content->anchoredPosition();
    // With time stopped dt is 0, and the last velocity is kept instead of dividing by it.
    if (hasPrevContent_ && dt > 0) velocity_ = (now - prevContent_) / dt;
    prevContent_ = now;
    hasPrevContent_ = true;
}

void SnapCarousel::holdPagination() {
    GameObject* pg = pagination.get();
    if (pg && pg->name != "Pagination1") pg->localPosition.y = -10;
}

// ---- selection

void SnapCarousel::GoToPanel(int panelNumber) {
    // A selection takes over from a running auto-play. Clearing the key first means the switch-off
    // is done once, not on every later selection.
    if (SettingsStore::GetInt(Keys::PlayButtonPressed) == 1) {
        SettingsStore::SetInt(Keys::PlayButtonPressed, 0);
        StopAllSequences();
        switchAutoPlayOff();
    }
    // Nothing moves yet: snap carries the content there over the following frames.
    TargetPanel = clampPanel(panelNumber);
    selected_ = true;
    GameObject* pg = pagination.get();
    if (pg && pg->name == "Pagination1") onPanelSelected.Invoke();
    if (pg) showPanelInPagination(TargetPanel);
    // With inertia left on, the scroll view's own coasting would work against the glide.
    // OnBeginDrag turns it on again.
    if (hardSnap)
        if (ScrollRect* s = scroll_.get()) s->inertia = false;
    if (SnapCarousel* follower = MainSelectionRef.get()) {
        int n = TargetPanel;
        // An empty follower gets the number as it is, and snap there does nothing while that panel
        // does not exist.
        if (follower->NumberOfPanels() > 0 && n >= follower->NumberOfPanels()) {
            Log::warn("SnapCarousel ", path(), ": the following carousel ", follower->path(), " has no panel ", n);
            n = follower->NumberOfPanels() - 1;
        }
        // Only the number is handed over. The follower's own GoToPanel is not called, so its
        // pagination and selection event stay quiet, and two carousels that follow each other
        // cannot call back and forth.
        follower->TargetPanel = n;
    }
}

// Steps from the panel nearest to the centre now, not from TargetPanel, so a second tap before the
// glide is halfway chooses the same panel again.
void SnapCarousel::GoToNextPanel() {
    NearestPanel = nearestPanel();
    int n = NearestPanel + 1;
    // Past the end, a row of five goes from 4 to 0 when infinite and otherwise stays on 4. An
    // empty row can give -1 here, which GoToPanel turns into 0.
    if (n >= NumberOfPanels()) n = infinitelyScroll ? 0 : NumberOfPanels() - 1;
    GoToPanel(n);
}

void SnapCarousel::GoToPreviousPanel() {
    NearestPanel = nearestPanel();
    int n = NearestPanel - 1;
    if (n < 0) n = infinitelyScroll ? NumberOfPanels() - 1 : 0;
    GoToPanel(n);
}

void SnapCarousel::showPanelInPagination(int n) {
    for (size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i].get();
        if (!t) continue;
        bool current = static_cast<int>(i) == n;
        // Setting it without notice keeps the listeners from wireControls from calling GoToPanel
        // in answer.
        t->SetIsOnWithoutNotify(current);
        // The current toggle cannot be tapped, so the child cannot switch it off and leave the row
        // with none lit.
        t->interactable = !current;
    }
}

// The lullaby screen shows its auto-play switch as "off" when a selection stops auto-play.
// The handler lives in another subsystem; it is reached by its registered names so that this
// kit does not depend on it: LullabiesCardHandler.instance, its `NextImage` and `NImage`.
void SnapCarousel::switchAutoPlayOff() {
    const StaticFieldInfo* inst = StaticFields::Find("LullabiesCardHandler.instance");
    if (!inst) return;
    // The reflected reference is read as a string that World::Find resolves to the object; any
    // other kind of value ends the attempt quietly.
    Value where = inst->write();
    if (!where.isString() || !World::exists()) return;
    GameObject* go = World::current().Find(where.asString());
    Component* handler = go ? go->GetComponent(std::string_view("LullabiesCardHandler")) : nullptr;
    if (!handler || !handler->type()) return;
    const FieldInfo* image = handler->type()->findField("NextImage");
    const FieldInfo* off = handler->type()->findField("NImage");
    if (!image || !off) return;
    const void* self = static_cast<const Component*>(handler);
    Value imageAt = image->write(self), sprite = off->write(self);
    GameObject* imageGo = imageAt.isString() ? World::current().Find(imageAt.asString()) : nullptr;
    UIImage* img = imageGo ? imageGo->GetComponent<UIImage>() : nullptr;
    // A sprite field that does not hold a name clears the picture.
    if (img) img->sprite = sprite.isString() ? SpriteRegistry::global().Find(sprite.asString()) : nullptr;
}

// ---- pointer

void SnapCarousel::OnDisable() {
    // The lift may not arrive while the object is off, and a flag left raised would hold the
    // snapping back after it returns. An interrupted drag leaves selected_ false, so a later
    // Update still chooses a panel.
    dragging_ = false;
    pressing_ = false;
}

void SnapCarousel::OnPointerDown(PointerEventData&) { pressing_ = true; }

void SnapCarousel::OnPointerUp(PointerEventData&) { pressing_ = false; }

// Not limited to free rows: in a fixed one the content stays still under the finger, but the swipe
// is measured and chooses a panel on release.
void SnapCarousel::OnBeginDrag(PointerEventData& e) {
    dragging_ = true;
    selected_ = false;
    if (hardSnap)
        if (ScrollRect* s = scroll_.get()) {
            // Lets the row coast after release until a panel is chosen; the scene's own
            // deceleration rate is overwritten.
            s->inertia = true;
            s->decelerationRate = 0.35f;
        }
    // Forgetting the last drag makes the OnDrag call below store a first position only, with no
    // speed from the jump between two touches.
    haveFinger_ = false;
    fingerVelocity_ = 0;
    OnDrag(e);
}

void SnapCarousel::OnDrag(PointerEventData& e) {
    RectTransform* vp = viewportRect();
    Vec2 local;
    if (!vp || !UI::ScreenToLocal(*vp, e.position, local)) return;
    double now = Time::unscaledTime;
    if (haveFinger_) {
        float dt = static_cast<float>(now - lastSampleTime_);
        if (dt > 0) {
            float v = (at(local, axis()) - at(lastFinger_, axis())) / dt;
            // The release speed is the finger's speed over its last moments.
            float k = std::clamp(dt / static_cast<float>(kReleaseWindow), 0.f, 1.f);
            // Longer samples weigh more: one of 20 ms moves the average a fifth of the way, and
            // one of 100 ms or more replaces it.
            fingerVelocity_ = Lerp(fingerVelocity_, v, k);
        }
        // Only movement along the row's axis counts, so OnEndDrag sees a finger sliding across it
        // as resting.
        if (at(local, axis()) != at(lastFinger_, axis())) lastMoveTime_ = now;
    } else {
        lastMoveTime_ = now;
    }
    lastFinger_ = local;
    lastSampleTime_ = now;
    haveFinger_ = true;
}

void SnapCarousel::OnEndDrag(PointerEventData& e) {
    // Takes the lift itself as the last sample, before the speed is read.
    OnDrag(e);
    // A finger that rested before lifting releases nothing.
    if (Time::unscaledTime - lastMoveTime_ > kReleaseWindow) fingerVelocity_ = 0;
    dragging_ = false;
    // Speed and direction are kept apart because selectPanel compares the size with
    // minimumSwipeSpeed. A direction of 0 means no swipe, and the nearest panel is taken.
    releaseSpeed_ = std::fabs(fingerVelocity_);
    releaseDirection_ = fingerVelocity_ > 0 ? 1.f : fingerVelocity_ < 0 ? -1.f : 0.f;
    haveFinger_ = false;
}

// ---- editing

void SnapCarousel::Add(GameObject* panel, int index) {
    RectTransform* content = contentRect();
    if (!panel || !content) return;
    index = std::clamp(index, 0, NumberOfPanels());
    panel->SetParent(content->gameObject(), false);
    panel->SetSiblingIndex(index);
    // Before the set-up it is enough to be a child of the content, since setUp collects the
    // children later.
    if (!setUp_) return;
    collectPanels();
    if (automaticallyLayout) layOut();
    // The numbers must go on meaning the same panels: inserting at 0 while on panel 2 makes it 3.
    // The first panel of an empty row stays 0.
    if (index <= CurrentPanel && NumberOfPanels() > 1) ++CurrentPanel;
    if (index <= TargetPanel && NumberOfPanels() > 1) ++TargetPanel;
    CurrentPanel = clampPanel(CurrentPanel);
    TargetPanel = clampPanel(TargetPanel);
    // The row jumps to the current panel, and a glide that was under way goes on from there to
    // TargetPanel.
    placeContentOn(CurrentPanel);
}

void SnapCarousel::AddToFront(GameObject* panel) { Add(panel, 0); }

void SnapCarousel::AddToBack(GameObject* panel) { Add(panel, NumberOfPanels()); }

void SnapCarousel::Remove(int index) {
    GameObject* p = Panel(index);
    if (!p) return;
    p->SetActive(false);
    // Taken out of the content before the panels are collected, so the row closes up at once.
    p->SetParent(nullptr, false);
    World::current().Destroy(p);
    collectPanels();
    if (automaticallyLayout) layOut();
    // Removing a panel before the current one shifts the number down. Removing the current one
    // keeps the number, so the next panel takes its place; on the last of four, clamping turns 3
    // into 2.
    if (index < CurrentPanel) --CurrentPanel;
    if (index < TargetPanel) --TargetPanel;
    CurrentPanel = clampPanel(CurrentPanel);
    TargetPanel = clampPanel(TargetPanel);
    placeContentOn(CurrentPanel);
}

void SnapCarousel::RemoveFromFront() { Remove(0); }

// On an empty row the index is -1, for which Remove finds no panel and does nothing.
void SnapCarousel::RemoveFromBack() { Remove(NumberOfPanels() - 1); }

void SnapCarousel::AddVelocity(Vec2 v) {
    ScrollRect* s = scroll_.get();
    if (!s) return;
    s->inertia = true;
    s->velocity += v;
    // Opens a new selection as a release does: it comes once the row has slowed to
    // thresholdSnappingSpeed, or on the next Update when that is -1.
    selected_ = false;
}

// The three panel numbers are exposed as well, but a valid set-up overwrites them in PlaceOnPanel.
void SnapCarousel::Reflect(Reflector<SnapCarousel>& r) {
    r.field("movementType", &SnapCarousel::movementType)
        .field("movementAxis", &SnapCarousel::movementAxis)
        .field("automaticallyLayout", &SnapCarousel::automaticallyLayout)
        .field("sizeControl", &SnapCarousel::sizeControl)
        .field("size", &SnapCarousel::size)
        .field("automaticLayoutSpacing", &SnapCarousel::automaticLayoutSpacing)
        .field("leftMargin", &SnapCarousel::leftMargin)
        .field("rightMargin", &SnapCarousel::rightMargin)
        .field("topMargin", &SnapCarousel::topMargin)
        .field("bottomMargin", &SnapCarousel::bottomMargin)
        .field("infinitelyScroll", &SnapCarousel::infinitelyScroll)
        .field("infiniteScrollingEndSpacing", &SnapCarousel::infiniteScrollingEndSpacing)
        .field("useOcclusionCulling", &SnapCarousel::useOcclusionCulling)
        .field("startingPanel", &SnapCarousel::startingPanel)
        .field("swipeGestures", &SnapCarousel::swipeGestures)
        .field("minimumSwipeSpeed", &SnapCarousel::minimumSwipeSpeed)
        .field("previousButton", &SnapCarousel::previousButton)
        .field("nextButton", &SnapCarousel::nextButton)
        .field("pagination", &SnapCarousel::pagination)
        .field("toggleNavigation", &SnapCarousel::toggleNavigation)
        .field("snapTarget", &SnapCarousel::snapTarget)
        .field("snappingSpeed", &SnapCarousel::snappingSpeed)
        .field("thresholdSnappingSpeed", &SnapCarousel::thresholdSnappingSpeed)
        .field("hardSnap", &SnapCarousel::hardSnap)
        .field("useUnscaledTime", &SnapCarousel::useUnscaledTime)
        .field("onPanelChanged", &SnapCarousel::onPanelChanged)
        .field("onPanelSelecting", &SnapCarousel::onPanelSelecting)
        .field("onPanelSelected", &SnapCarousel::onPanelSelected)
        .field("onPanelChanging", &SnapCarousel::onPanelChanging)
        .field("transitionEffects", &SnapCarousel::transitionEffects)
        .field("MainSelectionRef", &SnapCarousel::MainSelectionRef)
        .field("CurrentPanel", &SnapCarousel::CurrentPanel)
        .field("TargetPanel", &SnapCarousel::TargetPanel)
        .field("NearestPanel", &SnapCarousel::NearestPanel)
        .op("GoToPanel", &SnapCarousel::GoToPanel)
        .op("GoToNextPanel", &SnapCarousel::GoToNextPanel)
        .op("GoToPreviousPanel", &SnapCarousel::GoToPreviousPanel)
        .op("AddToFront", &SnapCarousel::AddToFront)
        .op("AddToBack", &SnapCarousel::AddToBack)
        .op("RemoveFromFront", &SnapCarousel::RemoveFromFront)
        .op("RemoveFromBack", &SnapCarousel::RemoveFromBack)
        .op("Remove", &SnapCarousel::Remove);
}

TT_COMPONENT(SnapCarousel);

}  // namespace tt
