/*
 * Each press flips statussound, adjusts the music and swaps the icon; the state is not saved to
 * settings, and Start resets it to 0. With no music source the icon still toggles.
 */
#include "shell/soundBtn.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace tt {

void soundBtn::Start() { statussound = 0; }

void soundBtn::ShowSprite(const Sprite* s) {
    // A sprite renderer takes precedence over a UI image; with neither, nothing changes.
    if (SpriteRenderer* r = GetComponent<SpriteRenderer>()) r->sprite = s;
    else if (UIImage* img = GetComponent<UIImage>()) img->sprite = s;
}

void soundBtn::OnMouseDown() {
    AudioSource* music = bgSound.get();
    if (statussound == 1) {
        statussound = 0;
        if (music) {
            // Stopping first makes Play begin again rather than carry on the silent run.
            music->Stop();
            music->setVolume(1);
            music->Play();
        }
        ShowSprite(onbtn);
    } else {
        statussound = 1;
        if (music) music->setVolume(0);
        ShowSprite(offBtn);
    }
}

void soundBtn::Reflect(Reflector<soundBtn>& r) {
    r.field("bgSound", &soundBtn::bgSound)
        .field("onbtn", &soundBtn::onbtn)
        .field("offBtn", &soundBtn::offBtn)
        .field("statussound", &soundBtn::statussound);
}

TT_COMPONENT(soundBtn);

}  // namespace tt
