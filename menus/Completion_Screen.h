#pragma once
// The completion panel of an activity: a win jingle and praising voice lines, the
// "ActivityCompleted" event, and a continue button back into the rotation or the free-games
// chain.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class AudioSource;
struct AudioClip;

class Completion_Screen : public Component {
public:
    std::vector<const AudioClip*> win;           // win jingles, one played on winS at the start
    Ref<AudioSource> winS;
    std::vector<const AudioClip*> SupportingVO;  // praising lines; empty also mutes the start jingle
    std::vector<const AudioClip*> SuchFun;       // cheering lines
    const AudioClip* Did_It = nullptr;           // optional closing line after a praising line
    Ref<GameObject> s;                           // its first child's source is the activity's sound

    void Start() override;

    void SuchFunc();
    void SupportingVOFunc();
    void LoadScene();

    static void Reflect(Reflector<Completion_Screen>& r);

private:
    AudioSource* Voice() const;  // the panel's own source, when enabled
    Sequence PraiseThenDidIt(const AudioClip* line);
};

}  // namespace tt
