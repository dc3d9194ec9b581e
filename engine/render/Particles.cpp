/*
 * Emits, moves and draws simple particles. While enabled, a ParticleSystem is registered with the
 * world's particle module, which calls Simulate in the Animate phase; CollectDraw then turns the
 * living particles into draw items. Play starts the emission clock time_, which is negative during
 * the start delay and then runs from 0 to duration. emitting_ means that clock is running, while
 * playing_ also covers particles still alive after emission has ended.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/LiveList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SceneDraw.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

TT_ENUM_NAMES(tt::ParticleSpace, "Local", "World");

namespace tt {

namespace {

// Steps the registered systems in the Animate phase only. When none is playing or holds particles,
// SecondsUntilDue returns infinity, so particles ask for no frame.
class ParticleModule : public Subsystem {
public:
    LiveList<ParticleSystem> systems;
    void Run(Phase phase, float dt) override {
        if (phase != Phase::Animate) return;
        systems.ForEach([dt](ParticleSystem& p) { p.Simulate(dt); });
    }
    void OnReset() override { systems.Clear(); }
    // Emission is timed (delays, rates, bursts) and particles move: a frame each while any plays.
    double SecondsUntilDue() const override {
        bool busy = systems.Any([](const ParticleSystem& p) { return p.isPlaying() || p.particleCount() > 0; });
        return busy ? 0 : std::numeric_limits<double>::infinity();
    }
};

TT_ENGINE_MODULE("particles", ParticleModule);

// Null when no World exists, so callers must check it.
ParticleModule* module() { return World::exists() ? World::current().module<ParticleModule>() : nullptr; }

constexpr float kFadePart = 0.3f;  // the last part of a particle's life in which it fades

// Default picture, built once and kept for the whole run because draw items hold a pointer to it.
// It is white so that multiplying by the tint gives exactly the particle's colour.
const Sprite* dot() {
    static const Sprite d = [] {
        std::string err;
        auto s = ParseSprite(ParseJson(R"({"shape": "circle", "size": [64, 64], "fill": "#FFFFFF"})"), "particle dot", &err);
        return *s;
    }();
    return &d;
}

}  // namespace

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("size", &ParticleSystem::size)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("randomness", &ParticleSystem::randomness)
        .field("color", &ParticleSystem::color)
        .field("colors", &ParticleSystem::colors)
        .field("gravity", &ParticleSystem::gravity)
        .field("angle", &ParticleSystem::angle)
        .field("spread", &ParticleSystem::spread)
        .field("radius", &ParticleSystem::radius)
        .field("rotationSpeed", &ParticleSystem::rotationSpeed)
        .field("fadeOut", &ParticleSystem::fadeOut)
        .field("shape", &ParticleSystem::shape)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("sortingLayerName", &ParticleSystem::sortingLayerName)
        .field("sortingOrder", &ParticleSystem::sortingOrder)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit);
}
TT_COMPONENT(ParticleSystem);

void ParticleSystem::OnEnable() {
    if (auto* m = module()) m->systems.Add(this);
    if (playOnAwake) {
        Clear();
        Play();
    }
}

// Only stops the stepping: particles and the clock keep their values while disabled.
void ParticleSystem::OnDisable() {
    if (auto* m = module()) m->systems.Remove(this);
}

void ParticleSystem::Play() {
    if (emitting_) return;  // already running its cycles
    playing_ = emitting_ = true;
    time_ = -std::max(0.f, startDelay);
    emitCarry_ = 0;
    // Without a delay the first burst comes now; otherwise Simulate emits it when time_ crosses
    // zero. Starting at 0 rather than below it keeps the burst from coming twice.
    if (time_ >= 0) Emit(burst);
}

void ParticleSystem::Stop() {
    emitting_ = false;
    // Living particles finish their lives, and Simulate clears playing_ once the last is gone.
    playing_ = !particles_.empty();
}

void ParticleSystem::Clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

// Particles beyond maxParticles are dropped, not queued. Emitting by hand on a stopped system sets
// playing_ without starting the clock.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) emitOne();
    if (!particles_.empty()) playing_ = true;
}

// Scales v by a random factor around 1: randomness 0.2 gives 0.8 to 1.2 times v.
float ParticleSystem::vary(float v) {
    float r = std::clamp(randomness, 0.f, 1.f);
    return v * Random::Range(1 - r, 1 + r);
}

void ParticleSystem::emitOne() {
    Particle p;
    // The square root spreads points evenly over the disc's area: half the radius encloses a
    // quarter of the area, and sqrt(0.25) = 0.5.
    float a = Random::Range(0.f, 6.2831853f), d = radius * std::sqrt(Random::value());
    Vec3 origin{std::cos(a) * d, std::sin(a) * d, 0};
    // World particles take the object's position once, at birth, so they stay behind when it
    // moves; local ones follow it through particleToWorld.
    if (simulationSpace == ParticleSpace::World) origin = origin + gameObject()->position();
    float dir = (angle + Random::Range(-spread / 2, spread / 2)) * kDeg2Rad;
    float v = vary(speed);
    p.position = origin;
    p.velocity = {std::cos(dir) * v, std::sin(dir) * v, 0};
    // The floor keeps the age / lifetime division in Simulate away from zero.
    p.lifetime = std::max(1e-3f, vary(lifetime));
    p.startSize = p.size = vary(size);
    p.startColor = p.color = colors.empty() ? color : colors[Random::Range(0, static_cast<int>(colors.size()))];
    p.rotation = rotationSpeed != 0 ? Random::Range(0.f, 360.f) : 0.f;
    p.angularVelocity = rotationSpeed != 0 ? Random::Range(-rotationSpeed, rotationSpeed) : 0.f;
    particles_.push_back(p);
}

// Moves the living particles before emitting, so new ones are first drawn where they were born and
// start moving in the next step.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is alive.
    std::erase_if(particles_, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    for (auto& p : particles_) {
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        float t = p.age / p.lifetime;
        // Size and colour are derived from their start values at each step, so shrinking and
        // fading do not compound.
        p.size = p.startSize * Lerp(1.f, sizeOverLifetime, t);
        p.color = p.startColor;
        // With a fade part of 0.3, a particle at t = 0.85 has 0.15 / 0.3 = half its starting
        // alpha.
        if (fadeOut && t > 1 - kFadePart) p.color.a *= (1 - t) / kFadePart;
    }
    // Emit for the part of the frame the cycle was running.
    if (emitting_) {
        float prev = time_;
        time_ += dt;
        if (prev < 0 && time_ >= 0) Emit(burst);
        float cycle = std::max(duration, 1e-3f);
        // Leaves out the delay: from -0.1 with dt 0.25, time_ is 0.15 and so is active. Still
        // inside the delay it is negative and nothing is emitted.
        float active = time_ - std::max(prev, 0.f);
        // A long frame can pass several cycles, each with its burst. The minimum cycle length
        // above makes this loop end even when duration is 0.
        while (time_ >= cycle && emitting_) {
            if (loop) {
                time_ -= cycle;
                Emit(burst);
            } else {
                // Takes off the time past the end: duration 1, from 0.9 with dt 0.25, leaves 0.25
                // - 0.15 = 0.1 of emission.
                active -= time_ - cycle;
                emitting_ = false;
            }
        }
        if (active > 0) {
            // Carries the fraction over so that low rates still emit: rate 50 over 0.05 s is 2.5,
            // so 2 now and 0.5 kept.
            emitCarry_ += rate * active;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    playing_ = emitting_ || !particles_.empty();
}

Affine ParticleSystem::particleToWorld() const {
    return simulationSpace == ParticleSpace::World ? Affine{} : gameObject()->worldMatrix();
}

void ParticleSystem::CollectDraw(DrawSink& sink) const {
    // The overlay pass has no camera, so particles are drawn in camera passes only.
    if (!sink.camera() || particles_.empty()) return;
    int layer = SortingLayerIndex(sortingLayerName);
    Affine toWorld = particleToWorld();
    float z = gameObject()->position().z;
    // Only the particle's centre goes through toWorld, so the object's scale must be applied to
    // the size separately. The object's rotation moves the particles around but does not turn
    // their pictures.
    float scale = simulationSpace == ParticleSpace::Local ? gameObject()->lossyScale().x : 1;
    for (auto& p : particles_) {
        Vec2 wp = toWorld.apply(p.position.xy());
        DrawItem item;
        item.sprite = shape ? shape : dot();
        item.tint = p.color;
        float r = p.rotation * kDeg2Rad;
        Affine m{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), wp.x, wp.y};
        float sz = p.size * scale;
        PlaceQuad(sink.worldToScreen() * m, {-sz / 2, -sz / 2, sz, sz}, sink.screenHeight(), item);
        item.clip = sink.viewportClip();
        sink.Add({DrawBand::World, layer, sortingOrder, z + p.position.z}, std::move(item));
    }
}

}  // namespace tt
