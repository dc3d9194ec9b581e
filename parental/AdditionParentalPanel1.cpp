/*
 * Changes only the gate's sounds: right answers and closing use the shared player's tap, while
 * wrong answers keep the gate's own source.
 */
#include "parental/AdditionParentalPanel1.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Reflect.h"
#include "shell/soundref.h"

namespace tt {

void AdditionParentalPanel1::PlayRight() {
    if (soundref* s = soundref::instance.get()) s->playTap();
}

void AdditionParentalPanel1::PlayWrong() {
    AudioSource* s = rong.get();
    if (s && s->enabled()) s->Play();
}

// No check of the hidden object is needed, since the gate's own source is not used.
void AdditionParentalPanel1::PlayClose(GameObject*) { PlayRight(); }

void AdditionParentalPanel1::Reflect(Reflector<AdditionParentalPanel1>& r) { r.base<AdditionGateBase>(); }

TT_COMPONENT(AdditionParentalPanel1);

}  // namespace tt
