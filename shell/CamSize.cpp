/*
 * Measures the screen's aspect ratio at start, plays the matching clip and schedules a change of
 * the loading screen's shared target.
 */
#include "shell/CamSize.h"

#include "app/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/VideoPlayer.h"
#include "shell/LoadingHandler.h"
#include "shell/ScreenShape.h"

namespace tt {

// For example, 1.33 picks IphoneTab and 2.17 picks IphoneX. 1.78 falls between the bands and gets
// Iphone8, as does a ratio below 1.3.
const VideoClip* CamSize::ChooseClip(float r) const {
    if (r >= 1.3f && r <= 1.7f) return IphoneTab;
    if (r >= 1.9f) return IphoneX;
    return Iphone8;
}

void CamSize::Start() {
    aspect = ScreenAspect();
    if (VideoPlayer* player = GetComponent<VideoPlayer>()) {
        player->clip = ChooseClip(aspect);
        player->Play();
    } else {
        Log::warn("CamSize on ", path(), ": no video player on its object");
    }
    // Runs with or without a video player, and only sets the target; it loads nothing itself.
    Invoke([] { LoadingHandler::_LoadsceneName = Scenes::SelectionScreenWithCards; }, 6.0);
}

void CamSize::Reflect(Reflector<CamSize>& r) {
    r.field("IphoneTab", &CamSize::IphoneTab)
        .field("IphoneX", &CamSize::IphoneX)
        .field("Iphone8", &CamSize::Iphone8)
        .field("aspect", &CamSize::aspect);
}

TT_COMPONENT(CamSize);

}  // namespace tt
