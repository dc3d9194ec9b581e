#pragma once
// The Play Along scene's controller: one band (a track template) on stage under its object, the
// side panel's track buttons switching it, the back-track buttons starting a backing song, and an
// idle back-track button pulsing every five seconds.
//
// Tracks are templates at the resource paths of kTracks, created as this object's first child and
// named after the track. A missing template is a content fault: it is logged, nothing is destroyed
// and the stage stays empty (a later switch still logs "PA__To_" + the new track).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

struct AudioClip;
class AudioSource;
class UIImage;

class Playalong_Controller : public Component {
public:
    static constexpr std::array<const char*, 8> kTracks = {"GreenPiano", "CDPlayer",       "PurpleFlute",
                                                           "Trumpet",    "TilesDrumMouth", "DrumSticks",
                                                           "FrenchHorn", "GuitarPlayer"};
    static constexpr int kBlueTrack = 1;  // the CD player: the side panel goes blue

    Ref<GameObject> Side_Base;
    std::vector<const AudioClip*> Back_track;
    std::vector<Ref<UIImage>> Press_Track;
    Ref<AudioSource> Back_Music;
    std::vector<Ref<GameObject>> Temp_List;
    std::vector<Ref<GameObject>> Track_List;
    Ref<GameObject> tempob;

    void Start() override;
    void LoadReaouces();
    void OnSelectDancer(int index);
    void ChangeBackTrack(int index);
    void Main();
    static bool ResourceExists(const std::string& resourceName);
    static void LogEvent(const std::string& Log);

    static void Reflect(Reflector<Playalong_Controller>& r);

private:
    // The track's template as this object's first child, shown; null (logged) when missing.
    GameObject* createTrack(int index);
    void setBlue(bool blue);
    Sequence Pulse();
};

}  // namespace tt
