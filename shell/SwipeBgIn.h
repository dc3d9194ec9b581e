#pragma once
// A background intro that loads the category screen behind itself and lets it in at 90 %.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SwipeBgIn : public Component {
public:
    static inline bool isplayedAnim = false;

    void OnEnable() override;

    static void Reflect(Reflector<SwipeBgIn>& r);

private:
    Sequence LoadBehind();
};

}  // namespace tt
