#pragma once
// The music player: a button makes its character cheer, and Time_Index[button] seconds later the
// music object of the button pressed last at that moment shows (it hides itself, Music_Player).
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class MusicPlayer_Assistant : public Component {
public:
    Ref<GameObject> top, bottom;
    std::vector<Ref<GameObject>> MusicPlay;
    std::vector<Ref<GameObject>> MusicPlay_Ch;
    std::vector<float> Time_Index;
    int temp_index = 0;

    void OnEnable() override;
    void OnCheckPlayMusic(int index);

    static void Reflect(Reflector<MusicPlayer_Assistant>& r);
};

}  // namespace tt
