#pragma once
// Forces the alternative layouts: while its object is active it keeps "SwapModes" and
// "FreeGamesBtns" at 1, first 0.1 s after activation and then every 0.1 s.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AbTesting : public Component {
public:
    static constexpr double kPeriod = 0.1;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<AbTesting>& r);
};

}  // namespace tt
