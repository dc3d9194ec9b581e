#pragma once
// A small particle system for sparkles, bursts and notes flying from an instrument.
//
// Playing runs cycles of `duration` seconds (again and again with `loop`): each cycle begins with
// `burst` particles and emits `rate` per second through it. Particles start on a disc of `radius`
// around the emitter, fly at `speed` in a direction within `spread` degrees of `angle` (90 is up),
// fall with `gravity` (units per second squared, down), turn at up to `rotationSpeed` degrees per
// second, live `lifetime` seconds, fade out over the last part of their life when `fadeOut`, and
// grow or shrink to `sizeOverLifetime` x their size by the end. `randomness` (0..1) varies speed,
// lifetime and size per particle. Every random draw comes from the engine generator, so a seeded
// run repeats exactly.
//
// Simulation runs in the animation phase with the game's delta time, in the emitter's local
// space (simulationSpace Local: particles move with the object, sizes and speeds scale with it)
// or in world space (World: particles stay where they were emitted). With playOnAwake the system
// starts afresh each time its object becomes active.
//
// Drawing: each live particle is a `shape` sprite (nullptr: a soft round dot) of `size` units
// square, centred on its position, turned by its rotation, tinted by its colour.
// particleToWorld() maps a particle's position to world space.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/ReflectFwd.h"
#include "engine/render/Drawable.h"
#include "engine/tween/Tweenable.h"

namespace tt {

struct Sprite;

enum class ParticleSpace { Local, World };

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float size = 0;       // current
    float startSize = 0;
    Color color;          // current (alpha faded)
    Color startColor;
    float rotation = 0;   // degrees, counter-clockwise
    float angularVelocity = 0;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component, public Drawable, public ColorTarget {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 1;
    float startDelay = 0;
    float rate = 10;          // per second while playing
    int burst = 0;            // at the start of every cycle
    float lifetime = 1;
    float speed = 2;
    float size = 0.2f;
    float sizeOverLifetime = 1;
    float randomness = 0.2f;
    Color color;
    std::vector<Color> colors;  // when set, each particle takes one at random instead of `color`
    float gravity = 0;
    float angle = 90;
    float spread = 360;
    float radius = 0;
    float rotationSpeed = 0;
    bool fadeOut = true;
    const Sprite* shape = nullptr;
    int maxParticles = 100;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // ---- operations
    void Play();              // from the start of a cycle (particles alive stay)
    void Stop();              // no more emission; particles alive live out their time
    void Clear();             // every particle gone at once
    void Emit(int count);     // now, playing or not (up to maxParticles)
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    const std::vector<Particle>& particles() const { return particles_; }
    Affine particleToWorld() const;
    // One item per particle: `shape`, or a soft round dot without one.
    void CollectDraw(DrawSink& sink) const override;

    // One frame of simulation (the animation module calls it; tests and benches may too).
    void Simulate(float dt);

    Color tweenColor() const override { return color; }
    void setTweenColor(Color c) override { color = c; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<ParticleSystem>& r);

private:
    void emitOne();
    float vary(float v);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;          // in the current cycle (negative during the start delay)
    float emitCarry_ = 0;     // fractional particles owed by `rate`
};

}  // namespace tt
