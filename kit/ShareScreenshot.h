#pragma once
// The share button: saves a picture of the screen as a PNG in the application's data folder and
// answers at once, so a tap is never met with nothing: a white flash, the shutter and a small
// thumbnail of the picture for a moment, or, when the picture could not be saved, a note saying
// so. Sharing it onwards is the platform's business and does nothing here. The picture is held
// only while the thumbnail shows.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
class UIImage;

class ShareScreenshot : public Component {
public:
    // The answer on screen; each is optional. The picture is taken before any of them shows.
    Ref<GameObject> flash;       // a white image over the screen, hidden until a save
    Ref<AudioSource> shutter;    // the camera sound
    Ref<GameObject> thumbnail;   // shows the saved picture for a moment...
    Ref<UIImage> picture;        // ...in this image
    Ref<GameObject> failedNote;  // shown for a moment when the picture could not be saved
    float showFor = 2;           // seconds the thumbnail or the note stays

    std::string lastPath;  // where the last picture went ("" when none was saved)
    int saved = 0;

    void Share();
    void OnDestroy() override;
    static void Reflect(Reflector<ShareScreenshot>& r);

private:
    Sequence ShowSaved();
    Sequence ShowFailed();
    // The thumbnail is gone: its picture lets go of the saved screen's pixels.
    void ForgetPicture();
    bool holdsPicture_ = false;
};

}  // namespace tt
