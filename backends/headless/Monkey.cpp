/*
 * Plays random input through a scenario runner and reports faults. RunMonkey installs recording
 * backends and a watchdog thread, PlayAll picks the scenes of this shard, and Play runs each one:
 * NextAction draws script lines, step runs them and checkLinks judges what they left in the event
 * and call records. The draws come from one generator, reseeded for each scene, which is what
 * makes a fault replayable. The playing thread and the watchdog share a single Watch with the
 * current action and its start time.
 */
#include "backends/headless/Monkey.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "backends/headless/Probes.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Screen.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"

namespace tt {
namespace {

constexpr size_t kRecentLines = 40;

// The hang watchdog: the action being played and when it began.
struct Watch {
    std::atomic<int64_t> startedMs{0};  // 0: between actions
    std::atomic<bool> stop{false};
    // Guards the action text, which the watchdog may read while the playing thread assigns it; the
    // atomics need no lock.
    std::mutex mu;
    std::string action;
};

// The steady clock is used because a change of the system time could otherwise fake or hide a
// hang.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Watch& watch() {
    static Watch w;
    return w;
}

// The second number in statm is resident pages. With 4096-byte pages each counts 4 KB, so 25600
// pages give 102400 KB. If the file cannot be opened, the result is 0.
long ResidentKb() {
    long pages = 0, resident = 0;
    std::ifstream in("/proc/self/statm");
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

Monkey::Monkey(Process& process, MonkeyOptions options, uint64_t seed)
    : p_(process), runner_(process), opt_(options), seed_(seed) {
    out = [](const std::string& s) {
        std::fputs(s.c_str(), stdout);
        std::fputc('\n', stdout);
        // Flushed at each line, because a crash or the watchdog's _Exit would lose whatever is
        // still buffered.
        std::fflush(stdout);
    };
    // A line the runner refuses (a target that left the screen meanwhile) is no fault of the
    // application; the monkey's own messages are what count.
    runner_.out = [](const std::string&) {};
}

std::string Monkey::fmt(float x, float y) const {
    char b[48];
    std::snprintf(b, sizeof b, "@%.0f,%.0f", x, y);
    return b;
}

std::string Monkey::randomPoint() {
    std::uniform_real_distribution<float> x(0, static_cast<float>(Screen::width)), y(0, static_cast<float>(Screen::height));
    return fmt(x(rng_), y(rng_));
}

std::string Monkey::pointOnObject() {
    std::vector<GameObject*> shown;
    if (p_.running()) p_.world().ForEachObject([&](GameObject& g) { shown.push_back(&g); }, false);
    // A few draws: an object off the screen (or under no camera) gives way to another.
    for (int tries = 0; tries < 4 && !shown.empty(); ++tries) {
        GameObject* g = shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(rng_)];
        Vec2 pt;
        if (ScreenPointOf(*g, pt) && pt.x >= 0 && pt.y >= 0 && pt.x < Screen::width && pt.y < Screen::height)
            return fmt(pt.x, pt.y);
    }
    // Reached when the process is not running, nothing is shown, or four draws found no point on
    // the screen.
    return randomPoint();
}

// Out of 100 rolls, 40 are taps, 12 holds, 18 drags, 12 two-finger gestures, 14 waits, 3 scene
// loads and 1 a restart; with an empty build list the loads become restarts. Adding or removing a
// draw shifts the stream, so older seeds then replay differently.
std::vector<std::string> Monkey::NextAction() {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); };
    auto seconds = [&](double lo, double hi) {
        char b[16];
        std::snprintf(b, sizeof b, "%.2f", std::uniform_real_distribution<double>(lo, hi)(rng_));
        return std::string(b);
    };
    auto point = [&] { return pick(2) ? pointOnObject() : randomPoint(); };
    int roll = pick(100);
    if (roll < 40) return {"tap " + point()};
    // Times are a toddler's: quick taps and short holds, now and then a longer wait.
    if (roll < 52) return {"press " + point(), "wait " + seconds(0.1, 0.8), "release"};
    if (roll < 70) return {"drag " + point() + " " + point() + " " + seconds(0.05, 0.4)};
    if (roll < 82) {
        // Two fingers: down one after the other, both move, up in either order.
        std::string a = point(), b = point();
        std::vector<std::string> l = {"press " + a + " 0", "press " + b + " 1", "wait " + seconds(0, 0.3),
                                      "move " + point() + " 0", "move " + point() + " 1"};
        if (pick(2)) l.insert(l.end(), {"release 1", "release 0"});
        else l.insert(l.end(), {"release 0", "release 1"});
        return l;
    }
    // Three waits in four stay within 0.3 s; the fourth may last up to 2 s.
    if (roll < 96) return {"wait " + seconds(0.02, pick(4) ? 0.3 : 2.0)};
    const auto& scenes = p_.content().buildList();
    if (roll < 99 && !scenes.empty()) return {"load " + scenes[static_cast<size_t>(pick(static_cast<int>(scenes.size())))], "wait 0.2"};
    return {"restart", "wait 0.2"};
}

// Runs the lines of one action and returns false on a fault. The list must not be empty, since its
// first line names the action for the watchdog.
bool Monkey::step(const std::vector<std::string>& lines) {
    Watch& w = watch();
    {
        std::lock_guard lock(w.mu);
        w.action = scene_ + ", action " + std::to_string(actionsDone_) + ": " + lines.front();
    }
    // Set after the text, so the watchdog cannot blame the previous action for this one's time.
    w.startedMs = NowMs();
    for (auto& line : lines) {
        recent_.push_back(line);
        if (recent_.size() > kRecentLines) recent_.erase(recent_.begin());
        runner_.RunLine(line, ++lineNumber_);
        // Checked after each line, because the following lines and checkLinks need a running
        // process.
        if (!p_.running()) {
            w.startedMs = 0;
            report("the process is not running after \"" + line + "\"");
            return false;
        }
    }
    w.startedMs = 0;
    return checkLinks();
}

// Every link needs a right answer to a parental gate earlier in the same scene and process.
bool Monkey::checkLinks() {
    std::string scene = p_.world().activeScene().name;
    if (scene != gateScene_) {
        // Another scene forgets an earlier pass. Play empties gateScene_ before a restart for the
        // same effect, even if the same scene comes back.
        gateScene_ = scene;
        gatePassed_ = false;
    }
    // Gate answers are gathered before links are judged, since one action can produce both.
    for (auto& e : Analytics::Events())
        if (e.name == "ParentsPopupClosed")
            for (auto& [k, v] : e.params)
                if (k == "result" && v == "Correct") gatePassed_ = true;
    bool ok = true;
    for (auto& call : Platform::Calls())
        if (call.what == "link" && !gatePassed_) {
            report("a link opened without a passed parental gate: " + call.arg);
            ok = false;
        }
    // Both records are emptied after each action; otherwise an old link would be judged again and
    // the lists would grow through the run.
    Analytics::ClearMemory();
    Platform::ClearCalls();
    return ok;
}

// Play counts actions from 1, so a fault at action 57 prints --monkey 57, just enough to reach it
// again with the same seed.
void Monkey::report(const std::string& what) {
    out("monkey: " + scene_ + ": action " + std::to_string(actionsDone_) + ": " + what);
    out("monkey: replay with: tapatune --monkey " + std::to_string(actionsDone_) + " --scene " + scene_ + " --seed " +
        std::to_string(seed_) + "; the last lines played:");
    for (auto& l : recent_) out("  " + l);
}

bool Monkey::Play(const std::string& scene, int actions) {
    scene_ = scene;
    // Each scene has its own stream (FNV-1a of its name): a run of one scene replays it.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : scene) h = (h ^ c) * 1099511628211ull;
    // The stream depends on seed and name alone, not on the shard or the scenes played before.
    // Further rounds therefore start from the same random numbers.
    rng_.seed(seed_ ^ h);
    recent_.clear();
    actionsDone_ = 0;
    gateScene_.clear();
    // Ending the last process and emptying the records keeps leftovers of the previous scene out
    // of this one's first check.
    p_.End();
    Analytics::ClearMemory();
    Platform::ClearCalls();
    // Starting the scene goes through step as action 0, so it is timed and checked like the
    // others.
    if (!step({"start " + scene})) return false;
    for (actionsDone_ = 1; actionsDone_ <= actions; ++actionsDone_) {
        // A restart ends the process; gates passed before it do not count after.
        auto action = NextAction();
        if (action.front() == "restart") gateScene_.clear();
        if (!step(action)) return false;
    }
    return true;
}

// Returns failed plays over all rounds: a scene that fails in two rounds counts twice.
int Monkey::PlayAll() {
    int failed = 0, played = 0;
    for (int round = 1; round <= opt_.rounds; ++round) {
        // The build list as it is now: scenes come and go with the content.
        std::vector<std::string> scenes = p_.content().buildList();
        if (!p_.options().scene.empty()) scenes = {p_.options().scene};
        for (size_t i = 0; i < scenes.size(); ++i) {
            // With 3 shards, shard 1 plays scenes 1, 4, 7 and so on. A scene named in the options
            // has index 0, so only shard 0 plays it. The shard count is a divisor and must not be
            // 0.
            if (static_cast<int>(i % static_cast<size_t>(opt_.shards)) != opt_.shard) continue;
            auto t0 = std::chrono::steady_clock::now();
            bool ok = Play(scenes[i], opt_.actionsPerScene);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            char b[200];
            std::snprintf(b, sizeof b, "monkey: %s: %d actions, %s (%.1f s, resident %ld MB)", scenes[i].c_str(),
                          opt_.actionsPerScene, ok ? "ok" : "FAILED", s, ResidentKb() / 1024);
            out(b);
            failed += !ok;
            ++played;
        }
        if (opt_.rounds > 1)
            out("monkey: round " + std::to_string(round) + " of " + std::to_string(opt_.rounds) + ": resident " +
                std::to_string(ResidentKb() / 1024) + " MB");
    }
    out("monkey: " + std::to_string(played) + " scenes played, " + std::to_string(failed) + " failed");
    return failed;
}

int RunMonkey(const AppOptions& opt) {
    Platform::SetBackend(nullptr);  // links and reviews are recorded, never opened
    RecordingAudioBackend audio;
    Audio::SetBackend(&audio);
    Synth::Shared().SetRenderingEnabled(false);
    MonkeyOptions mo;
    mo.actionsPerScene = opt.monkeyActions;
    mo.shard = opt.monkeyShard;
    mo.shards = opt.monkeyShards;
    mo.rounds = opt.monkeyRounds;
    Watch& w = watch();
    std::thread watchdog([&w, limit = static_cast<int64_t>(mo.hangSeconds * 1000)] {
        while (!w.stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Read once, so the zero test and the subtraction see the same value even if the
            // action ends in between.
            int64_t t = w.startedMs;
            if (t != 0 && NowMs() - t > limit) {
                std::lock_guard lock(w.mu);
                std::fprintf(stderr, "monkey: hang: %s has run for more than %lld s\n", w.action.c_str(),
                             static_cast<long long>(limit / 1000));
                // The playing thread is stuck and could not be joined, so the process ends at once
                // without destructors. Code 3 tells a hang from the 1 of an ordinary failure.
                std::_Exit(3);
            }
        }
    });
    int failed;
    {
        // The block destroys the monkey and the process while the audio backend, a local of this
        // function, is still installed.
        Process process(opt);
        process.options().eventsOut.clear();
        Monkey monkey(process, mo, opt.seed);
        // If contentOk() is false, no scene is played and the run counts as one failure.
        failed = process.contentOk() ? monkey.PlayAll() : 1;
        process.End();
    }
    w.stop = true;
    // A thread must be joined before its object is destroyed, or the program terminates; the wait
    // is about one 200 ms sleep at most.
    watchdog.join();
    Audio::SetBackend(nullptr);
    return failed ? 1 : 0;
}

}  // namespace tt
