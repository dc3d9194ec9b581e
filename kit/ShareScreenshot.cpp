/*
 * Saves a screenshot through the platform and shows the outcome for a while. Share builds the
 * name, saves, clears what an earlier tap left on screen and starts one of two sequences,
 * depending on lastPath: empty means the save failed. On success the file is loaded back as a
 * sprite in the global registry and shown as a thumbnail. ForgetPicture lets go of that sprite
 * when the time is up or the component is destroyed.
 */
#include "kit/ShareScreenshot.h"

#include <ctime>
#include <memory>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace tt {

namespace {
constexpr float kFlashFade = 0.35f;

// ForgetPicture knows its own picture by this name and leaves any other sprite in the image alone.
constexpr const char* kPictureSprite = "ShareScreenshot.picture";

// The saved file as a sprite; one sprite name, replaced by every new picture.
const Sprite* PictureSprite(const std::string& path) {
    std::string err;
    auto img = LoadImageFile(path, &err);
    if (!img) {
        Log::warn("share: the saved picture cannot be shown: ", err);
        return nullptr;
    }
    Sprite s;
    s.name = kPictureSprite;
    s.shape = SpriteShape::Png;
    s.pngPath = path;
    // The size has to be read before the next line moves the image away.
    s.size = {static_cast<float>(img->w), static_cast<float>(img->h)};
    s.pixels = std::make_shared<const Image>(std::move(*img));
    return SpriteRegistry::global().Add(std::move(s));
}

void Hide(const Ref<GameObject>& go) {
    if (go) go->SetActive(false);
}
}  // namespace

void ShareScreenshot::Share() {
    // Local date and time make the name; a counter keeps two pictures of one second apart.
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    // saved grows only on success: the first picture ends in -1.png, and a try after a failure
    // uses the same number again.
    lastPath = Platform::SaveScreenshot(std::string("tapatune-") + stamp + "-" + std::to_string(saved + 1) + ".png");
    // A second tap cuts the answer to the first one short.
    StopAllSequences();
    // A sequence that was cut does not reach its own hiding steps, so they are done here.
    Hide(flash);
    Hide(thumbnail);
    Hide(failedNote);
    if (!lastPath.empty()) {
        ++saved;
        StartSequence(ShowSaved());
    } else {
        StartSequence(ShowFailed());
    }
}

Sequence ShareScreenshot::ShowSaved() {
    if (GameObject* f = flash.get()) {
        f->SetActive(true);
        if (auto* img = f->GetComponent<UIImage>()) {
            // Back to opaque, since the previous fade left alpha at 0.
            img->color.a = 1;
            // Held as a Ref that Hide tests, because the flash object may be gone when the fade
            // ends.
            Tweens::Fade(img, 0, kFlashFade).OnComplete([f = Ref<GameObject>(f)] { Hide(f); });
        }
    }
    if (AudioSource* s = shutter.get()) s->Play();
    if (UIImage* img = picture.get())
        if (const Sprite* pic = PictureSprite(lastPath)) {
            img->sprite = pic;
            holdsPicture_ = true;
        }
    if (GameObject* t = thumbnail.get()) {
        t->SetActive(true);
        // Grows from 0.6 to full size; OutBack overshoots a little before it settles.
        t->localScale = {0.6f, 0.6f, 1};
        Tweens::Scale(t, 1, 0.25f).SetEase(Ease::OutBack);
    }
    co_await Wait(showFor);
    Hide(thumbnail);
    ForgetPicture();
}

void ShareScreenshot::ForgetPicture() {
    // Reads and clears the flag in one step, so a second call, such as OnDestroy after the timed
    // one, does nothing.
    if (!std::exchange(holdsPicture_, false)) return;
    if (UIImage* img = picture.get())
        if (img->sprite && img->sprite->name == kPictureSprite) img->sprite = nullptr;
    // The registry keeps the name with no pixels: a whole screen's worth (4 MB at 1280x800)
    // would otherwise stay for the rest of the run.
    Sprite empty;
    empty.name = kPictureSprite;
    SpriteRegistry::global().Add(std::move(empty));
}

// Covers a component destroyed while its thumbnail still shows, before ShowSaved gets to its own
// call.
void ShareScreenshot::OnDestroy() { ForgetPicture(); }

Sequence ShareScreenshot::ShowFailed() {
    Hide(flash);
    if (failedNote) failedNote->SetActive(true);
    co_await Wait(showFor);
    Hide(failedNote);
}

void ShareScreenshot::Reflect(Reflector<ShareScreenshot>& r) {
    r.field("flash", &ShareScreenshot::flash)
        .field("shutter", &ShareScreenshot::shutter)
        .field("thumbnail", &ShareScreenshot::thumbnail)
        .field("picture", &ShareScreenshot::picture)
        .field("failedNote", &ShareScreenshot::failedNote)
        .field("showFor", &ShareScreenshot::showFor)
        .field("lastPath", &ShareScreenshot::lastPath)
        .field("saved", &ShareScreenshot::saved)
        .op("Share", &ShareScreenshot::Share);
}

TT_COMPONENT(ShareScreenshot);

}  // namespace tt
