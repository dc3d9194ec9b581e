#pragma once
// A review panel counted by its own keys: it shows on the 4th, 7th and 10th start of the
// component over the installation's life, unless the user has rated.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Request_Review : public Component {
public:
    Ref<GameObject> review_panel;

    void Start() override;
    void OnCheckRate();  // the panel's rate button
    void Later();        // the panel's close button: hidden, nothing counted

    static void Reflect(Reflector<Request_Review>& r);
};

}  // namespace tt
