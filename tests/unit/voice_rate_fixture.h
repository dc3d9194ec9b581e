#pragma once
// A fresh process for the mascot and rate-us tests: world, in-memory content and store, recorded
// sound, analytics and platform calls, process-wide fields at their start values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

namespace tt::voicetest {

struct VoiceRateTest : ::testing::Test {
    Content content;
    World world;
    RecordingAudioBackend audio;
    std::vector<std::string> logged;

    void SetUp() override {
        Time::Reset();
        StaticFields::ResetAll();
        Synth::SetRenderingEnabled(false);
        Audio::SetBackend(&audio);
        SettingsStore::Close();
        SettingsStore::DeleteAll();
        Analytics::ClearMemory();
        Platform::ClearCalls();
        Log::setSink([this](LogLevel, std::string_view line) { logged.emplace_back(line); });
        world.SetSceneSource(&content);
    }
    void TearDown() override {
        Log::setSink(nullptr);
        world.Clear();
        Audio::SetBackend(nullptr);
        Audio::mixer().StopAll();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }

    void EnterScene(const std::string& name, const std::string& json = R"({"objects": []})") {
        content.AddSceneText(name, json);
        ASSERT_TRUE(world.LoadSceneImmediate(name));
    }

    // A silent clip of a known length in the default registry.
    static const AudioClip* Clip(const std::string& name, double seconds) {
        std::vector<float> quiet(static_cast<size_t>(seconds * AudioRate()) * 2, 0.f);
        return ClipRegistry::Default().Add(AudioClip::FromSamples(name, std::move(quiet)));
    }

    // Clip names started so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& e : audio.Events()) out.push_back(e.clip);
        return out;
    }
    // The parameters of every main-service event of that name, in order.
    std::vector<std::vector<std::pair<std::string, std::string>>> EventParams(const std::string& name) const {
        std::vector<std::vector<std::pair<std::string, std::string>>> out;
        for (auto& e : Analytics::Events())
            if (e.name == name) out.push_back(e.params);
        return out;
    }
    int PlatformCalls(const std::string& what) const {
        int n = 0;
        for (auto& c : Platform::Calls()) n += c.what == what;
        return n;
    }
};

}  // namespace tt::voicetest
