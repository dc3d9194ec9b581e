#pragma once
// The Play Along track carousel: a snap carousel with one card per track. Selecting a card
// switches the band (Playalong_Controller::OnSelectDancer on the same object); the button of
// the target card stands larger than the others.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class RectTransform;
class SnapCarousel;

class cardhandler : public Component {
public:
    std::vector<Ref<RectTransform>> btns;   // one track button per panel
    std::vector<Ref<RectTransform>> Cards;  // the carousel cards
    Ref<SnapCarousel> snap;

    std::vector<Ref<GameObject>> contents;  // the grid of each card, collected on activation
    int change = -1;

    static inline Ref<cardhandler> instance;

    void OnEnable() override;
    void ChangePanel();
    void OnChange();
    void ChangeTheInt(int i);
    void Home();
    // Every button to scale 1 (their tweens stopped), the target panel's to 1.2.
    void MarkTarget();

    static void Reflect(Reflector<cardhandler>& r);

};

}  // namespace tt
