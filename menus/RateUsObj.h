#pragma once
// A star run on a rate panel: the stars light one after another and the run ends on the
// application's store page, which only a grown-up past the parental gate reaches.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RateUsObj : public Component {
public:
    std::vector<Ref<GameObject>> Stars;
    int b = 0;  // the last star count tapped

    void OnEnable() override;
    void StarClick(int i);

    static void Reflect(Reflector<RateUsObj>& r);

private:
    Sequence StarRun();
};

}  // namespace tt
