#pragma once
// The monkey: a seeded stream of random touches (taps, holds, drags and two-finger gestures at
// random points and on the objects on the screen, waits, scene loads, restarts) played through
// the scenario runner against every scene of the build list. It fails on a link opened without
// a passed parental gate and on an action that hangs; crashes and sanitizer reports end the
// process themselves. See README: the monkey.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/Application.h"
#include "backends/headless/ScenarioRunner.h"

namespace tt {

struct MonkeyOptions {
    int actionsPerScene = 2000;
    int shard = 0, shards = 1;   // this run plays the scenes i of the build list with i % shards == shard
    int rounds = 1;              // times over the scenes (a soak run), resident memory printed after each
    double hangSeconds = 60;     // one action running longer than this (wall clock) is a hang
};

class Monkey {
public:
    Monkey(Process& process, MonkeyOptions options, uint64_t seed);

    // Plays `actions` random actions starting in `scene`; false on a fault (described by out).
    bool Play(const std::string& scene, int actions);
    // Every scene of this shard; returns the number of scenes that failed.
    int PlayAll();

    std::function<void(const std::string&)> out;

    // One action as script lines, drawn from the generator (public for tests).
    std::vector<std::string> NextAction();

private:
    bool step(const std::vector<std::string>& lines);
    bool checkLinks();
    std::string randomPoint();
    std::string pointOnObject();
    std::string fmt(float x, float y) const;
    void report(const std::string& what);

    Process& p_;
    ScenarioRunner runner_;
    MonkeyOptions opt_;
    uint64_t seed_;
    std::mt19937_64 rng_;
    std::string scene_;
    int actionsDone_ = 0;
    int lineNumber_ = 0;
    bool gatePassed_ = false;
    std::string gateScene_;
    std::vector<std::string> recent_;  // the last lines played, to replay a fault as a script
};

}  // namespace tt
