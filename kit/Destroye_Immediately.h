#pragma once
// A trigger area that hides whatever tagged "Player" enters it.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Destroye_Immediately : public Component {
public:
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Reflect(Reflector<Destroye_Immediately>& r);
};

}  // namespace tt
