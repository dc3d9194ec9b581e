#pragma once
// A button that loads the second scene of the build list.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class LoadScene : public Component {
public:
    void LoadMe();

    static void Reflect(Reflector<LoadScene>& r);
};

}  // namespace tt
