#pragma once
// Camera zoom by screen shape plus corner pinning; on the widest screens the canvases match
// height and the component's own camera is pillarboxed to 16:9.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class CanvasScaler;

class MultiRez_AuoVideo : public Component {
public:
    Ref<GameObject> blackLayer;
    Ref<CanvasScaler> canvasObj1;
    Ref<CanvasScaler> canvasObj2;
    Ref<GameObject> left_topcorner, right_topcorner, left_bottomcorner, right_bottomcorner;
    // Viewport points: x, y from 0 to 1 across the screen, z the distance from the camera.
    Vec3 left_top_corner_value{0, 1, 10};
    Vec3 right_top_corner_value{1, 1, 10};
    Vec3 left_bottom_corner_value{0, 0, 10};
    Vec3 right_bottom_corner_value{1, 0, 10};

    void OnEnable() override;
    void Update() override;

    // Viewport rect of a 16:9 picture centred with bars at the sides.
    static Rect PillarboxRect(int screenWidth, int screenHeight);

    static void Reflect(Reflector<MultiRez_AuoVideo>& r);

private:
    void PinCorners();
};

}  // namespace tt
