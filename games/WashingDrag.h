#pragma once
// The shower head of the bath: dragged over the dog it showers it (2.25 s in all, a reaction
// every 0.5 s); after soaping it comes back to rinse the soap spots away.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class WashingDrag : public Component {
public:
    bool candrag = true;
    float ShowerTimer1 = 0;  // since the character last reacted
    float ShowerTimer2 = 0;  // in all
    Vec3 offset{};
    Vec3 target{};

    static constexpr float kReactEvery = 0.5f;
    static constexpr float kShowerDone = 2.25f;
    static constexpr Vec2 kHome{300, -80};  // anchored position of its place on the bar side
    // Where the shower head may hover (world units).
    static constexpr float kMinX = -2.98f, kMaxX = 2.98f, kMinY = 4.5f, kMaxY = 5.0f;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerStay2D(Collider2D& other) override;

    void bubble_drop();

    static void Reflect(Reflector<WashingDrag>& r);

private:
    bool IsShower() const;
    void WaterOn(bool on);
    void JumpHome();
    void ShowerDone();
};

}  // namespace tt
