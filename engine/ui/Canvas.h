#pragma once
// Canvases: the roots UI is drawn and hit-tested under.
//
//  - ScreenSpaceOverlay: the canvas object sits at the screen centre in pixel world units
//    (world position = screen pixels from the bottom-left), scaled by the scale factor; its
//    rect is the screen divided by the scale factor.
//  - ScreenSpaceCamera: the same rect, placed planeDistance in front of worldCamera, in that
//    camera's world units (without a camera it behaves as an overlay).
//  - WorldSpace: its own transform and size; worldCamera (or the main camera) maps it to the
//    screen for touches.
// A canvas below another canvas is part of that one (it is drawn and sorted with its root),
// unless it has overrideSorting: then it is drawn on its own with its sortingLayerName and
// sortingOrder, among the other canvases of its root's camera (or the overlays), and touches
// follow that order. It keeps its root's placement and the masks above it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/render/Drawable.h"

namespace tt {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component, public Drawable {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    bool overrideSorting = false;  // nested canvases only

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas's own rect in pixels for screen-space canvases (screen or camera viewport).
    Rect pixelRect() const;
    // The scaler's factor (1 without an enabled CanvasScaler).
    float scaleFactor() const;
    // The camera that maps this canvas to the screen: null for an overlay.
    Camera* eventCamera() const;
    // How the root's world space maps onto the screen in pixels (bottom-left origin).
    Affine worldToScreen() const;
    // Is the canvas effectively an overlay (also a camera canvas without a camera)?
    bool isOverlay() const;

    // Places and sizes a screen-space root canvas (run by every layout pass).
    void Drive();

    // Root canvases, and nested ones sorting on their own, draw their graphics in their pass.
    void CollectDraw(DrawSink& sink) const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Canvas>& r);
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                    // ConstantPixelSize
    Vec2 referenceResolution{800, 600};       // ScaleWithScreenSize
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;             // 0 matches width, 1 height, between: log-blend
    float referencePixelsPerUnit = 100;
    float physicalUnitDpi = 96;               // ConstantPhysicalSize: screen dpi over this

    // The factor for a canvas of `pixelSize`.
    float Compute(Vec2 pixelSize) const;

    static void Reflect(Reflector<CanvasScaler>& r);
};

// Hit-tests the graphics of its canvas. A canvas without one is hit-tested all the same; a
// disabled one makes its canvas ignore touches.
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;

    // Objects of this raycaster's canvas under the screen point, topmost first.
    void Raycast(Vec2 screen, std::vector<GameObject*>& out) const;

    static void Reflect(Reflector<GraphicRaycaster>& r);
};

}  // namespace tt
