#pragma once
// The cross-promotion strip: `Icons` scrolls left from (650, 112) to x -650 at 60 units a second,
// forever. An icon's CrossProm(link) names a link of the settings ("links.otherApp"); a child's
// tap only asks the parental gate, and the link opens after a right answer.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RectTransform;

class IconsMove : public Component {
public:
    Ref<RectTransform> Icons;

    void OnEnable() override;
    void CrossProm(const std::string& link);

    static void Reflect(Reflector<IconsMove>& r);
};

}  // namespace tt
