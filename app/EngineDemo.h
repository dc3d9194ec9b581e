#pragma once
// The engine demo scene ("Demo"): tweens, an animator, a dancing skeleton, sprites, particles,
// physics with a trigger area, UI with a scroll strip, and synthesized sound, all at once.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

class Animator;
class ParticleSystem;
class Text;

// Starts the ambient tweens and answers the "Play a note" button.
class EngineDemo : public Component {
public:
    Ref<GameObject> sun, cloud;
    Ref<Animator> star;
    Ref<ParticleSystem> sparkles;
    Ref<AudioSource> melody;

    void Start() override;
    void PlayNote();
    static void Reflect(Reflector<EngineDemo>& r);
};

// A drum: press its collider and it sounds, squashes and sparkles.
class DemoDrum : public Component {
public:
    Ref<AudioSource> sound;
    Ref<ParticleSystem> burst;
    int hits = 0;

    void OnMouseDown() override;
    static void Reflect(Reflector<DemoDrum>& r);
};

// The sun: tap it and the ball hops. Touches are read where the push is applied, in the
// physics step, so none is missed on frames without one.
class DemoKicker : public Component {
public:
    Ref<GameObject> ball;
    float push = 4;
    int kicks = 0;

    void FixedUpdate() override;
    static void Reflect(Reflector<DemoKicker>& r);
};

// A basket: a ball rolling into its trigger area scores and goes back to the top.
class DemoGoal : public Component {
public:
    Ref<GameObject> ball;
    Vec3 ballStart;
    Ref<Text> label;
    Ref<AudioSource> cheer;
    int goals = 0;

    void OnTriggerEnter2D(Collider2D& other) override;
    static void Reflect(Reflector<DemoGoal>& r);
};

}  // namespace tt
