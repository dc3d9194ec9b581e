#pragma once
// The category carousel of "New_SubSelection": opens on the panel of the category the child
// chose ("save_Index"), speaks that panel's name, speaks each panel's name as the carousel
// settles on it, and plays the swipe sounds of Rotation_WithMousePose.
#include <vector>

#include "engine/reflect/ReflectFwd.h"
#include "menus/Rotation_WithMousePose.h"

namespace tt {

class RectTransform;
class SnapCarousel;

class Rotation_WithMousePoseNew : public Rotation_WithMousePose {
public:
    Ref<RectTransform> content;              // the carousel content
    std::vector<float> Value;                // anchored x of the content for each panel
    std::vector<Ref<AudioSource>> play_audio;  // the spoken name of each panel
    Ref<tt::SnapCarousel> SnapCarousel;

    void Start() override;
    void PanelChanged();

    static void Reflect(Reflector<Rotation_WithMousePoseNew>& r);

private:
    void speak(int panel);
};

}  // namespace tt
