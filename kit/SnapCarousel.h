#pragma once
// The one snapping carousel of the application: a scroll view (ScrollRect on the same object)
// whose content is a row of panels. After the child lets go it glides to one panel and settles.
//
// On top of the usual control it keeps the application's own rules:
//  - it opens on the panel stored under "SelectedMode" (screens write the key before loading);
//  - every GoToPanel switches the lullaby auto-play off ("PlayButtonPressed");
//  - a second carousel (`MainSelectionRef`) follows every selection;
//  - only a pagination row named "Pagination1" fires `onPanelSelected`; any other pagination row
//    is held at local y -10.
//
// Layout (automaticallyLayout): the content is anchored to the viewport's left edge (top edge when
// vertical) and panel i is centred when the content's anchored x is -i * step (+i * step in y),
// step = panel size * (1 + automaticLayoutSpacing). Scene data that positions the content by
// hand (Rotation_WithMousePoseNew.Value) uses these numbers.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventData.h"

namespace tt {

class Button;
class RectTransform;
class ScrollRect;
class Toggle;

enum class TransitionProperty { PositionZ, Scale, RotationZ, ColorR, ColorG, ColorB, ColorA };

// One property of each panel driven by the panel's distance from the viewport centre:
// distance <= minDisplacement gives minValue, >= maxDisplacement gives maxValue, eased between.
struct TransitionEffect {
    TransitionProperty property = TransitionProperty::Scale;
    float minDisplacement = 0;
    float maxDisplacement = 1000;
    float minValue = 1;
    float maxValue = 0.8f;
    Ease ease = Ease::Linear;

    float Evaluate(float distance) const;
    static void Reflect(RecordReflector<TransitionEffect>& r);
};

class SnapCarousel : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    enum class MovementType { Fixed = 0, Free = 1 };
    enum class MovementAxis { Horizontal = 0, Vertical = 1 };
    enum class SizeControl { Manual = 0, Fit = 1 };
    enum class SnapTarget { Nearest = 0, Previous = 1, Next = 2 };

    // ---- configuration (scene data)
    MovementType movementType = MovementType::Free;
    MovementAxis movementAxis = MovementAxis::Horizontal;
    bool automaticallyLayout = true;
    SizeControl sizeControl = SizeControl::Fit;
    Vec2 size{400, 250};
    float automaticLayoutSpacing = 0.25f;  // fraction of the panel size
    float leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    bool infinitelyScroll = false;
    float infiniteScrollingEndSpacing = 0;  // fraction of the panel size
    bool useOcclusionCulling = false;
    int startingPanel = 0;
    bool swipeGestures = true;
    float minimumSwipeSpeed = 0;
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    Ref<GameObject> pagination;
    bool toggleNavigation = true;
    SnapTarget snapTarget = SnapTarget::Next;
    float snappingSpeed = 10;
    float thresholdSnappingSpeed = -1;
    bool hardSnap = true;
    bool useUnscaledTime = false;
    Bindings onPanelChanged, onPanelSelecting, onPanelSelected, onPanelChanging;
    std::vector<TransitionEffect> transitionEffects;
    Ref<SnapCarousel> MainSelectionRef;

    // ---- state (other components read and write the two panel numbers)
    int CurrentPanel = 0;
    int TargetPanel = 0;
    int NearestPanel = 0;

    // ---- operations
    void GoToPanel(int panelNumber);
    void GoToNextPanel();
    void GoToPreviousPanel();
    void AddToFront(GameObject* panel);
    void AddToBack(GameObject* panel);
    void Add(GameObject* panel, int index);
    void RemoveFromFront();
    void RemoveFromBack();
    void Remove(int index);
    void AddVelocity(Vec2 velocity);

    // ---- queries
    int NumberOfPanels() const { return static_cast<int>(panels_.size()); }
    GameObject* Panel(int i) const;
    bool isDragging() const { return dragging_; }
    bool isPressing() const { return pressing_; }
    bool isSelected() const { return selected_; }
    bool validConfig() const { return valid_; }
    Vec2 velocity() const { return velocity_; }
    // The content's anchored position that centres panel i where it stands now.
    Vec2 CentredContentPosition(int i) const;
    // Lays the panels out now if the carousel has not started yet (a companion that places the
    // content in its own Start calls this first, so the order of the two starts does not matter).
    void EnsureSetUp();
    // Rests on panel n at once, as if it had opened there: no glide, no events, no selection rules.
    void PlaceOnPanel(int n);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    static void Reflect(Reflector<SnapCarousel>& r);

private:
    int axis() const { return movementAxis == MovementAxis::Horizontal ? 0 : 1; }
    // +1 when later panels lie towards +x (horizontal), -1 when they lie towards -y (vertical).
    float forward() const { return movementAxis == MovementAxis::Horizontal ? 1.f : -1.f; }
    bool checkConfiguration();
    void setUp();
    void layOut();
    void collectPanels();
    void wireControls();
    RectTransform* contentRect() const;
    RectTransform* viewportRect() const;
    // Panel centre minus viewport centre, in the viewport's units.
    Vec2 displacement(int i) const;
    float forwardDisplacement(int i) const;
    int nearestPanel() const;
    void placeContentOn(int i);
    void occlusionCulling();
    void selectAndSnap(float dt);
    void selectPanel();
    void snap(float dt);
    void wrapPanels();
    void applyTransitionEffects();
    void measureVelocity(float dt);
    void holdPagination();
    void showPanelInPagination(int n);
    void switchAutoPlayOff();
    int clampPanel(int n) const;

    Ref<ScrollRect> scroll_;
    std::vector<Ref<GameObject>> panels_;
    std::vector<Ref<Toggle>> toggles_;
    bool setUp_ = false;
    bool valid_ = true;
    bool dragging_ = false;
    bool pressing_ = false;
    bool selected_ = true;
    bool hasPrevContent_ = false;
    Vec2 prevContent_;
    Vec2 velocity_;
    // Finger velocity along the axis in viewport units per second, measured over the drag.
    float fingerVelocity_ = 0;
    Vec2 lastFinger_;
    double lastSampleTime_ = 0;
    double lastMoveTime_ = 0;
    bool haveFinger_ = false;
    float releaseSpeed_ = 0;
    float releaseDirection_ = 0;  // sign of the finger's last motion along the axis
    float wrapLength_ = 0;        // one full turn of an infinitely scrolling row
};

}  // namespace tt

TT_ENUM_NAMES(tt::SnapCarousel::MovementType, "Fixed", "Free");
TT_ENUM_NAMES(tt::SnapCarousel::MovementAxis, "Horizontal", "Vertical");
TT_ENUM_NAMES(tt::SnapCarousel::SizeControl, "Manual", "Fit");
TT_ENUM_NAMES(tt::SnapCarousel::SnapTarget, "Nearest", "Previous", "Next");
TT_ENUM_NAMES(tt::TransitionProperty, "localPosition.z", "localScale", "localRotation.z", "color.r", "color.g",
              "color.b", "color.a");
