#pragma once
// While its popup is open, the two tap buttons underneath (`objs`[0] and [1]) take no taps.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class parentControlBlock : public Component {
public:
    std::vector<Ref<GameObject>> objs;  // the first two are used

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<parentControlBlock>& r);

private:
    void SetTapsOn(bool on);
};

}  // namespace tt
