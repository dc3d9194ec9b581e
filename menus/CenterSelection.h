#pragma once
// A strip item that is full size only while the centre marker's collider overlaps it; away
// from the centre it shrinks to 0.8.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/tween/Tween.h"

namespace tt {

class CenterSelection : public Component {
public:
    Vec3 intpos{1, 1, 1};  // the item's scale when created

    static constexpr float kAway = 0.8f;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void Reflect(Reflector<CenterSelection>& r);

private:
    TweenHandle shrink_;
};

}  // namespace tt
