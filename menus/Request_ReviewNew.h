#pragma once
// Review panels counted by scene events: the 4th, 7th, 11th and 17th call each show one of
// four panels, unless the user has rated.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Request_ReviewNew : public Component {
public:
    std::vector<Ref<GameObject>> review_panel;  // four panels

    static inline Ref<Request_ReviewNew> instance;

    void Awake() override;

    void RequestReviewAndroid();
    void OnCheckRate();  // a panel's rate button

    static void Reflect(Reflector<Request_ReviewNew>& r);
};

}  // namespace tt
