/*
 * Starts the endless scroll of the icon strip through SliderImg and hands icon links to the
 * parental gate.
 */
#include "kit/IconsMove.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "kit/SliderImg.h"
#include "parental/AdditionParentalPanel.h"

namespace tt {

void IconsMove::OnEnable() {
    if (RectTransform* rt = Icons.get()) SliderImg::Scroll(rt->gameObject(), {650, 112}, -650, 60);
}

void IconsMove::CrossProm(const std::string& link) {
    // rfind from position 0 tests the start of the text only: "links.otherApp" passes, while
    // "otherApp" or an empty text is logged and dropped.
    if (link.rfind("links.", 0) != 0) {
        Log::error("IconsMove ", path(), ": CrossProm(\"", link, "\"): expected a link of the settings (links.NAME)");
        return;
    }
    AdditionParentalPanel::AskForLink("CrossProm", link);
}

void IconsMove::Reflect(Reflector<IconsMove>& r) {
    r.field("Icons", &IconsMove::Icons).op("CrossProm", &IconsMove::CrossProm);
}

TT_COMPONENT(IconsMove);

}  // namespace tt
