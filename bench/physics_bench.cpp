// 2D physics per fixed step: 300 colliders, 50 of them trigger areas, with movers crossing them.
// Target: under 0.3 ms per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace tt;

namespace {

// Counts contacts as a game component would see them.
class ContactCounter : public Component {
public:
    // Running totals since the component was created. They are not reset, so a caller that wants a
    // rate takes the difference of two readings.
    int enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

// The vectors hold plain pointers to objects and components made through world, and nothing here
// deletes them. They are valid only while those objects live.
struct Scene300 {
    World world;
    std::vector<GameObject*> movers;
    std::vector<float> phase;
    std::vector<ContactCounter*> counters;
    float t = 0;

    // movers: how many of the 250 non-trigger colliders move; kinematic: moved by bodies.
    Scene300(int moverCount, bool kinematic) {
        // A fixed seed gives the same layout on every run, which keeps timings comparable.
        // Positions, angles and phases come from one sequence, so an added or reordered draw
        // shifts all the later ones.
        Random::Seed(7);
        GameObject* board = world.CreateObject("Board");  // one level of hierarchy, as in a scene
        for (int i = 0; i < 50; ++i) {
            GameObject* g = world.CreateObject("Area", board);
            // A grid of ten columns and five rows, 10 apart: area 37 is at x 25 and y 10.
            g->localPosition = {-45.f + 10.f * static_cast<float>(i % 10), -20.f + 10.f * static_cast<float>(i / 10), 0};
            Collider2D* c;
            // Boxes and circles alternate, 25 of each, and both are 4 units across.
            if (i % 2) {
                auto* b = g->AddComponent<BoxCollider2D>();
                b->size = {4, 4};
                c = b;
            } else {
                auto* b = g->AddComponent<CircleCollider2D>();
                b->radius = 2;
                c = b;
            }
            c->isTrigger = true;
            // Only the areas' counters are collected. Movers carry one too, but leaving it out of
            // the list keeps a contact between a mover and an area from being added twice.
            counters.push_back(g->AddComponent<ContactCounter>());
        }
        // Props make up whatever the movers leave of the 250, so the total stays at 300 for a
        // moverCount from 0 to 250. With 100 movers there are 150 props, 50 of each shape.
        for (int i = 0; i < 250 - moverCount; ++i) {
            GameObject* g = world.CreateObject("Prop", board);
            g->localPosition = {Random::Range(-50.f, 50.f), Random::Range(-25.f, 25.f), Random::Range(0.f, 5.f)};
            g->localEulerAngles.z = Random::Range(0.f, 90.f);
            switch (i % 3) {
                case 0: g->AddComponent<BoxCollider2D>()->size = {1.5f, 0.8f}; break;
                case 1: g->AddComponent<CircleCollider2D>()->radius = 0.7f; break;
                default:
                    g->AddComponent<PolygonCollider2D>()->points = {{0, 1}, {-0.9f, 0.3f}, {-0.6f, -0.8f},
                                                                    {0.6f, -0.8f}, {0.9f, 0.3f}};
            }
        }
        GameObject* group = world.CreateObject("Movers", board);
        for (int i = 0; i < moverCount; ++i) {
            GameObject* g = world.CreateObject("Mover", group);
            // Movers are spread evenly in height, so together they cross all five rows of areas:
            // with 100 of them the spacing is 0.44, from -22 to 21.56.
            g->localPosition = {0, -22.f + 44.f * static_cast<float>(i) / static_cast<float>(moverCount), 0};
            g->AddComponent<BoxCollider2D>();
            g->AddComponent<ContactCounter>();
            if (kinematic) {
                auto* rb = g->AddComponent<Rigidbody2D>();
                rb->bodyType = RigidbodyType2D::Kinematic;
                // Neighbouring movers head in opposite directions.
                rb->velocity = {i % 2 ? 12.f : -12.f, 0};
            }
            movers.push_back(g);
            // A random start within about one full turn (2 pi), so that dragged movers don't swing
            // in step. Only moveByHand reads it.
            phase.push_back(Random::Range(0.f, 6.28f));
        }
    }

    // Dragged objects: positions set by components each step, across the rows of areas.
    void moveByHand() {
        // The clock advances by the same 0.02 s that the callers pass to Simulate. Each mover
        // swings between x -48 and 48 at its own height, and one swing there and back takes about
        // 7.9 s, or 393 steps.
        t += 0.02f;
        for (size_t i = 0; i < movers.size(); ++i) movers[i]->localPosition.x = 48.f * std::sin(0.8f * t + phase[i]);
    }
    Physics2DWorld& phys() { return *world.module<Physics2DWorld>(); }
    // Adds enters, stays and exits over the 50 areas, so a pair that goes on touching keeps
    // raising the sum.
    int64_t contacts() const {
        int64_t n = 0;
        for (auto* c : counters) n += c->enters + c->stays + c->exits;
        return n;
    }
};

void BM_FixedStep_DraggedMovers(benchmark::State& state) {
    Scene300 s(static_cast<int>(state.range(0)), false);
    for (int i = 0; i < 50; ++i) {  // warm: bodies built, pairs under way
        s.moveByHand();
        s.phys().Simulate(0.02f);
    }
    // The warm-up steps have already raised the counters, so this reading is subtracted below to
    // leave only the timed steps.
    int64_t before = s.contacts();
    for (auto _ : state) {
        s.moveByHand();
        s.phys().Simulate(0.02f);
    }
    state.counters["trigger_callbacks_per_step"] =
        static_cast<double>(s.contacts() - before) / static_cast<double>(state.iterations());
    // A reading taken after the last step, not an average over the run.
    state.counters["pairs"] = static_cast<double>(s.phys().triggerPairCount());
}
BENCHMARK(BM_FixedStep_DraggedMovers)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FixedStep_KinematicMovers(benchmark::State& state) {
    Scene300 s(100, true);
    int64_t n = 0;
    for (auto _ : state) {
        // Turn the movers around at the edges.
        if (++n % 400 == 0)
            for (auto* g : s.movers) g->GetComponent<Rigidbody2D>()->velocity.x *= -1;
        // No positions are written between steps here: the bodies' velocities carry the movers,
        // unlike in the dragged case.
        s.phys().Simulate(0.02f);
    }
    state.counters["pairs"] = static_cast<double>(s.phys().triggerPairCount());
}
BENCHMARK(BM_FixedStep_KinematicMovers)->Unit(benchmark::kMicrosecond);

// A point query brings all 300 colliders up to date first.
void BM_OverlapPoint(benchmark::State& state) {
    Scene300 s(100, false);
    s.phys().Simulate(0.02f);
    float x = -50;
    for (auto _ : state) {
        // The point sweeps along y 0.5, through the middle row of areas, and returns to -50 once
        // past 50. That takes about 270 queries, so the average covers both hits and gaps.
        x = x > 50 ? -50 : x + 0.37f;
        benchmark::DoNotOptimize(Physics2D::OverlapPoint({x, 0.5f}));
    }
}
BENCHMARK(BM_OverlapPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
