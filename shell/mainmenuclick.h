#pragma once
// A tappable object that opens the main-menu canvas (template "Canvas"); once opened in this
// process, the canvas comes back by itself whenever the object starts again.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class mainmenuclick : public Component {
public:
    static inline bool checkGo = false;

    void Start() override;
    void OnMouseUp() override;

    static void Reflect(Reflector<mainmenuclick>& r);
};

}  // namespace tt
