#pragma once
// Controller of a sub-selection scene: the selection operations its buttons bind to (Play Along
// track, lullaby, mini-game index) and the home button's place on arrival.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RectTransform;

class SubSelection_Controller : public Component {
public:
    Ref<GameObject> blackImage;  // optional backdrop strip
    Ref<RectTransform> Home;     // the home button

    static inline int playAlong_value = 0;  // index of the selected Play Along track

    void OnEnable() override;

    void GotoSubScene(int value);
    void GetIndex(int id);
    void OnCheckPlayAlong(int index);
    void OnCheckLulliabase(int index);

    static void Reflect(Reflector<SubSelection_Controller>& r);
};

}  // namespace tt
