#pragma once
// Gives a screen's child-lock buttons their alternative look each time it is shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class UIImage;
struct Sprite;

class ChildLockTest : public Component {
public:
    std::vector<Ref<UIImage>> ChildBtn;
    std::vector<const Sprite*> NewBtns;  // one per entry of ChildBtn
    Ref<UIImage> NextvlBtn;              // optional
    Ref<UIImage> AutoPlayBtn;            // optional
    const Sprite* NextvlSp = nullptr;
    const Sprite* AutoPlaySp = nullptr;

    void OnEnable() override;

    static void Reflect(Reflector<ChildLockTest>& r);
};

}  // namespace tt
