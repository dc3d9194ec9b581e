#pragma once
// Marks that the sub-selection screen has been opened ("Onetim").
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SubSelection : public Component {
public:
    void Start() override;
    static void Reflect(Reflector<SubSelection>& r);
};

}  // namespace tt
