#pragma once
// The rate-us prompt's stars and its asking character. Tapping star n lights stars 1..n one
// after another, logs the rating and then closes the prompt (fewer than four) or hands over to
// the platform's review flow (four or five).
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class SkeletonGraphic;

class Star_Controller : public Component {
public:
    std::vector<Ref<GameObject>> Star;          // the star images, each with its own ding source
    std::vector<Ref<GameObject>> StarParticle;  // a burst per star
    Ref<SkeletonGraphic> ch;                    // the asking character
    float restTime = 6;  // seconds of "resting" between two spoken requests

    void OnEnable() override;
    void OnDisable() override;

    void RateStar(int selectedStar);
    void Star1() { ShowParticle(0); }
    void Star2() { ShowParticle(1); }
    void Star3() { ShowParticle(2); }
    void Star4() { ShowParticle(3); }
    void Star5() { ShowParticle(4); }

    static void Reflect(Reflector<Star_Controller>& r);

private:
    Sequence Asking();
    Sequence LightStars(int count);
    void ShowParticle(size_t i);
    bool rating_ = false;  // a star run is under way; further taps wait for the prompt to close
};

}  // namespace tt
