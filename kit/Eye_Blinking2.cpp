/*
 * Switches the object's own UI image and a second object in turn, in an endless sequence started
 * on activation.
 */
#include "kit/Eye_Blinking2.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"

namespace tt {

void Eye_Blinking2::OnEnable() {
    if (!GetComponent<UIImage>()) {
        Log::warn("Eye_Blinking2 ", path(), ": no image to blink");
        return;
    }
    StartSequence(Blink());
}

Sequence Eye_Blinking2::Blink() {
    for (;;) {
        UIImage* img = GetComponent<UIImage>();
        // With the image gone, blinking ends until the next activation.
        if (!img) co_return;
        bool open = img->enabled();
        co_await Wait(open ? Random::Range(0.4f, 0.6f) : Random::Range(1.f, 2.f));
        // open is the state before the switch: an image that was on goes off here and CloseEye
        // comes on.
        if (UIImage* i = GetComponent<UIImage>()) i->setEnabled(!open);
        if (GameObject* closed = CloseEye.get()) closed->SetActive(open);
    }
}

void Eye_Blinking2::Reflect(Reflector<Eye_Blinking2>& r) { r.field("CloseEye", &Eye_Blinking2::CloseEye); }

TT_COMPONENT(Eye_Blinking2);

}  // namespace tt
