#pragma once
// Classifies the device by screen shape for components that pick layouts by class.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

enum class ResType { iphone6 = 0, iphonex = 1, tab = 2 };

class ResCheck : public Component {
public:
    ResType resType = ResType::iphone6;
    float aspect = 0;

    static inline Ref<ResCheck> instance;

    void Awake() override;

    // The class a ratio gives; `keep` for the ratios no rule names.
    static ResType Classify(float r, ResType keep);

    static void Reflect(Reflector<ResCheck>& r);
};

}  // namespace tt
