#pragma once
// A target area of the tool games: the mouth for the brush and for the glass, and each soap
// spot of the bath. A tool whose tag equals the area's tag makes the character react.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Teeth : public Component {
public:
    float percent = 100;  // share of the soap spots, in percent, that ends soaping
    bool complete = false;

    static inline int c = 0;  // soap spots soaped so far

    static constexpr float kBrushSeconds = 4.3f;
    static constexpr float kDrinkSeconds = 3.4f;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Reflect(Reflector<Teeth>& r);

private:
    void Brush(GameObject* brush);
    void Drink(GameObject* glass);
    void Soap();
    Sequence TeethClean();
    Sequence DrinkDone();
};

}  // namespace tt
