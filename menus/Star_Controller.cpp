/*
 * Runs the star rating prompt from showing to result. OnEnable starts Asking, a loop of spoken
 * request and rest, unless sound effects are off; RateStar starts LightStars, which lights the
 * stars in turn, logs the rating and calls RateUsHandler. rating_ turns away taps during a run,
 * and OnDisable puts the stars back for the next showing.
 */
#include "menus/Star_Controller.h"

#include <algorithm>

#include "app/Catalogue.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "menus/RateUsHandler.h"

namespace tt {

namespace {
constexpr const char* kAsk = "Rate our game";
constexpr const char* kRest = "resting";
const char* const kRatedNames[] = {"OneStar", "TwoStar", "ThreeStar", "FourStar", "FiveStar"};

// A stored 0 means on; any other value turns effects off.
bool EffectsOn() { return SettingsStore::GetInt(Keys::sfx) == 0; }
}  // namespace

void Star_Controller::OnEnable() {
    rating_ = false;
    auto* voice = GetComponent<AudioSource>();
    if (!EffectsOn()) {
        // Sound effects off: a still character and a silent prompt.
        if (voice) voice->setEnabled(false);
        return;
    }
    if (voice) voice->setEnabled(true);
    StartSequence(Asking());
}

Sequence Star_Controller::Asking() {
    Ref<AudioSource> voice = GetComponent<AudioSource>();
    for (;;) {
        if (voice) voice->Play();
        float asked = voice && voice->clip ? static_cast<float>(voice->clip->length) : 0.f;
        if (ch) {
            // The wait covers the longer of voice and animation: a 2 s clip with a 3.5 s animation
            // waits 3.5 s. With neither, the 0.5 s floor below keeps the endless loop from
            // spinning.
            if (TrackEntry* e = ch->state().SetAnimation(0, kAsk, false)) asked = std::max(asked, e->duration());
        }
        co_await Wait(std::max(asked, 0.5f));
        if (ch && ch->HasAnimation(kRest)) ch->state().SetAnimation(0, kRest, true);
        co_await Wait(std::max(restTime, 0.5f));
    }
}

void Star_Controller::OnDisable() {
    rating_ = false;
    for (auto& s : Star) {
        if (!s) continue;
        // The tween is stopped before the reset, or it would go on writing the scale. Stars rest
        // at 2 because lighting shrinks them to 1.
        Tweens::Kill(s.get());
        s->SetActive(false);
        s->localScale = {2, 2, 2};
    }
}

void Star_Controller::RateStar(int selectedStar) {
    if (rating_) return;
    rating_ = true;
    StartSequence(LightStars(selectedStar));
}

Sequence Star_Controller::LightStars(int count) {
    // Clamped to the stars present, while the unclamped count still decides the log entry and the
    // outcome.
    const int lit = std::clamp(count, 0, static_cast<int>(Star.size()));
    for (int i = 0; i < lit; ++i) {
        if (GameObject* star = Star[i].get()) {
            star->SetActive(true);
            Tweens::Scale(star, 1.f, 0.2f);
        }
        co_await Wait(0.02);
        // Looked up again after the wait, since the star may have gone in the meantime.
        if (GameObject* star = Star[i].get(); star && EffectsOn())
            if (auto* ding = star->GetComponent<AudioSource>()) ding->Play();
        co_await Wait(0.15);
    }
    // The range check also guards the array: 4 reads index 3, "FourStar".
    if (count >= 1 && count <= 5) Analytics::LogEvent("Rate_Game", {{"rated", kRatedNames[count - 1]}});
    rating_ = false;
    RateUsHandler* handler = RateUsHandler::instance.get();
    if (!handler) co_return;
    if (count < 4) handler->cross();
    else handler->Rate();
}

void Star_Controller::ShowParticle(size_t i) {
    if (i >= StarParticle.size() || !StarParticle[i]) return;
    // Hidden and shown again, so a burst that already played plays once more.
    StarParticle[i]->SetActive(false);
    StarParticle[i]->SetActive(true);
}

void Star_Controller::Reflect(Reflector<Star_Controller>& r) {
    r.field("Star", &Star_Controller::Star)
        .field("StarParticle", &Star_Controller::StarParticle)
        .field("ch", &Star_Controller::ch)
        .field("restTime", &Star_Controller::restTime)
        .op("RateStar", &Star_Controller::RateStar)
        .op("Star1", &Star_Controller::Star1)
        .op("Star2", &Star_Controller::Star2)
        .op("Star3", &Star_Controller::Star3)
        .op("Star4", &Star_Controller::Star4)
        .op("Star5", &Star_Controller::Star5);
}

TT_COMPONENT(Star_Controller);

}  // namespace tt
