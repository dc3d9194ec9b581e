#pragma once
// How components draw. A component that shows something derives from `Drawable` and hands its
// draw items to the sink of each pass; the draw list builder knows nothing of the component
// kinds (sprites, characters, particles, canvases all draw themselves).
//
// Passes: one per camera (by depth), then the overlay pass after every camera. In a camera pass
// items are sorted by band (world items, then canvases), sorting layer, order, z (farther first)
// and hierarchy order; items handed in one call keep the order they were handed in. The overlay
// pass sorts by the same key.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace tt {

class Camera;

enum class DrawBand { World = 0, Canvas = 1 };

struct DrawKey {
    DrawBand band = DrawBand::World;
    int layer = 0;   // sorting layer index (SortingLayerIndex)
    int order = 0;   // order in the layer
    float z = 0;     // world z, farther (larger) first
};

// Sorting (layer, order) pairs a sprite mask acts on: (back, front]. No range: every sorting.
struct MaskRange {
    int backLayer = 0, backOrder = 0, frontLayer = 0, frontOrder = 0;
    bool contains(int layer, int order) const;
};

class DrawSink {
public:
    DrawSink(const Camera* camera, int screenWidth, int screenHeight);

    // The camera of this pass; null in the overlay pass.
    const Camera* camera() const { return camera_; }
    // World units -> screen pixels (bottom-left origin) of this camera.
    const Affine& worldToScreen() const { return worldToScreen_; }
    int screenHeight() const { return screenHeight_; }
    int screenWidth() const { return screenWidth_; }
    // The camera's viewport as a clip, when it does not cover the screen.
    const std::optional<Rect>& viewportClip() const { return clip_; }

    void Add(const DrawKey& key, DrawItem item);
    // A sprite mask's shape (its item: sprite and placement) for the renderers of `range`.
    void AddMask(DrawItem shape, std::optional<MaskRange> range);

    // Sorted items into the list; masked items get their mask set. Called by the builder.
    void Flush(DrawList& out);
    // The builder sets the hierarchy position of the component being asked.
    void setHierarchyIndex(int i) { hierarchy_ = i; }

private:
    struct Entry {
        DrawKey key;
        int hierarchy;
        int seq;
        DrawItem item;
    };
    struct MaskShape {
        DrawItem shape;
        std::optional<MaskRange> range;
    };
    const Camera* camera_;
    Affine worldToScreen_;
    int screenWidth_, screenHeight_;
    std::optional<Rect> clip_;
    int hierarchy_ = 0;
    std::vector<Entry> entries_;
    std::vector<MaskShape> masks_;
};

class Drawable {
public:
    virtual ~Drawable() = default;
    // Called for every pass while the component is enabled and its object active.
    virtual void CollectDraw(DrawSink& sink) const = 0;
};

}  // namespace tt
