#pragma once
// A fresh process for the application's tests: a world (clock, input, random, screen and every
// process-wide field at their start values), in-memory content (or the shipped content, loaded
// with LoadShippedContent), an empty settings store, recorded sound, analytics and platform calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace tt::apptest {

struct AppTest : ::testing::Test {
    Content content;
    World world{ProcessStart{.seed = 7}};
    RecordingAudioBackend audio;
    std::vector<std::string> logged;

    void SetUp() override {
        Synth::SetRenderingEnabled(false);
        Audio::SetBackend(&audio);
        SettingsStore::Close();  // in-memory store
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
        Synth::SetRenderingEnabled(true);  // as a process starts
    }

    // The content folder of the source tree instead of the in-memory one.
    void LoadShippedContent() {
        std::vector<std::string> errors;
        ASSERT_TRUE(content.Load(TT_SOURCE_DIR "/content", errors)) << ::testing::PrintToString(errors);
    }
    // Only the shipped activities (manifests, their banks, scenes and templates) in the in-memory content.
    void MountShippedActivities() {
        std::vector<std::string> errors;
        content.MountActivities(TT_SOURCE_DIR "/content", errors);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }

    GameObject* Find(const std::string& path) { return world.Find(path); }
    std::string SceneName() { return world.activeScene().name; }
    void EnterScene(const std::string& name, const std::string& json = R"({"objects": []})") {
        content.AddSceneText(name, json);
        ASSERT_TRUE(world.LoadSceneImmediate(name));
    }

    void LoadBank(const char* key, const std::string& json) {
        std::vector<std::string> errors;
        const BankLoader* loader = AssetBanks::Find(key);
        ASSERT_NE(loader, nullptr) << key;
        (*loader)(ParseJson(json), "test", errors);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    // A silent clip of a known length in the default registry.
    static const AudioClip* Clip(const std::string& name, double seconds) {
        std::vector<float> quiet(static_cast<size_t>(seconds * AudioRate()) * 2, 0.f);
        return ClipRegistry::Default().Add(AudioClip::FromSamples(name, std::move(quiet)));
    }

    bool EventLogged(const std::string& name) const {
        for (auto& e : Analytics::Events())
            if (e.name == name) return true;
        return false;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (auto& e : Analytics::Events()) out.push_back(e.name);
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
    // Clip names started so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (auto& e : audio.Events()) out.push_back(e.clip);
        return out;
    }
    bool LogHas(const std::string& text) const {
        for (auto& l : logged)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tt::apptest
